// Clipped primitives on a 32-bit surface; each clipped-away call costs one rectangle test.
#include "Surface.h"

#include <algorithm>
#include <cstring>

namespace platform::render {

IRect
IRect::unite(const IRect& o) const
{
	if (empty())
		return o;
	if (o.empty())
		return *this;
	return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
			std::max(bottom, o.bottom)};
}

void
fill_rect(Surface& s, IRect r, pixel c, IRect clip)
{
	IRect d = r.intersect(clip).intersect(s.bounds());
	if (d.empty())
		return;
	for (int y = d.top; y <= d.bottom; y++)
		std::fill_n(s.pixels + size_t(y) * s.stride + d.left, d.width(), c);
}

void
stroke_rect(Surface& s, IRect r, pixel c, IRect clip)
{
	if (r.empty())
		return;
	fill_rect(s, {r.left, r.top, r.right, r.top}, c, clip);
	fill_rect(s, {r.left, r.bottom, r.right, r.bottom}, c, clip);
	fill_rect(s, {r.left, r.top, r.left, r.bottom}, c, clip);
	fill_rect(s, {r.right, r.top, r.right, r.bottom}, c, clip);
}

void
stroke_line(Surface& s, int x0, int y0, int x1, int y1, pixel c, IRect clip)
{
	IRect d = clip.intersect(s.bounds());
	IRect box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
	if (d.intersect(box).empty())
		return;
	if (x0 == x1 || y0 == y1) {
		fill_rect(s, box, c, d);
		return;
	}
	// Each step along the longer axis sets one pixel, the other coordinate rounded from
	// the exact line. Only the steps that can fall inside the clip are visited, so a line
	// that reaches far outside costs what its visible part costs.
	long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
	long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
	bool xMajor = adx >= ady;
	long long steps = xMajor ? adx : ady;
	long long major0 = xMajor ? x0 : y0;
	int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
	int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
	long long minorLen = xMajor ? ady : adx;
	long long lo = xMajor ? d.left : d.top, hi = xMajor ? d.right : d.bottom;
	// Steps i with lo <= major0 + majorSign * i <= hi.
	long long first = majorSign > 0 ? lo - major0 : major0 - hi;
	long long last = majorSign > 0 ? hi - major0 : major0 - lo;
	first = std::max(first, 0LL);
	last = std::min(last, steps);
	for (long long i = first; i <= last; i++) {
		long long minor = (2 * i * minorLen + steps) / (2 * steps);
		long long x = xMajor ? major0 + majorSign * i : x0 + minorSign * minor;
		long long y = xMajor ? y0 + minorSign * minor : major0 + majorSign * i;
		if (x >= d.left && x <= d.right && y >= d.top && y <= d.bottom)
			s.pixels[size_t(y) * s.stride + size_t(x)] = c;
	}
}

void
blit_indexed(Surface& s, const uint8_t* bits, int bytesPerRow, int w, int h, int dx, int dy,
			 const pixel* palette, IRect clip)
{
	IRect d = IRect{dx, dy, dx + w - 1, dy + h - 1}.intersect(clip).intersect(s.bounds());
	if (d.empty())
		return;
	for (int y = d.top; y <= d.bottom; y++) {
		const uint8_t* src = bits + size_t(y - dy) * bytesPerRow + (d.left - dx);
		pixel* dst = s.pixels + size_t(y) * s.stride + d.left;
		for (int x = 0; x < d.width(); x++)
			dst[x] = palette[src[x]];
	}
}

namespace {

// Rows of a small image (a board's cell is 16 pixels) are copied in fixed 8-pixel steps the
// compiler inlines, not by a call to memcpy a row.
inline void
copy_row(pixel* to, const pixel* from, int count)
{
	if (count > 32) {
		std::memcpy(to, from, size_t(count) * sizeof(pixel));
		return;
	}
	for (; count >= 8; count -= 8, to += 8, from += 8)
		std::memcpy(to, from, 8 * sizeof(pixel));
	for (; count > 0; count--)
		*to++ = *from++;
}

} // namespace

void
blit_rgb(Surface& s, const pixel* bits, int stride, int w, int h, int dx, int dy, IRect clip)
{
	IRect d = IRect{dx, dy, dx + w - 1, dy + h - 1}.intersect(clip).intersect(s.bounds());
	if (d.empty())
		return;
	int width = d.width();
	const pixel* from = bits + size_t(d.top - dy) * stride + (d.left - dx);
	pixel* to = s.pixels + size_t(d.top) * s.stride + d.left;
	for (int y = d.top; y <= d.bottom; y++, from += stride, to += s.stride)
		copy_row(to, from, width);
}

void
blend_mask(Surface& s, const uint8_t* mask, int pitch, int w, int h, int dx, int dy, pixel color,
		   IRect clip)
{
	IRect d = IRect{dx, dy, dx + w - 1, dy + h - 1}.intersect(clip).intersect(s.bounds());
	if (d.empty())
		return;
	unsigned cr = (color >> 16) & 0xff, cg = (color >> 8) & 0xff, cb = color & 0xff;
	for (int y = d.top; y <= d.bottom; y++) {
		const uint8_t* src = mask + size_t(y - dy) * pitch + (d.left - dx);
		pixel* dst = s.pixels + size_t(y) * s.stride + d.left;
		for (int x = 0; x < d.width(); x++) {
			unsigned a = src[x];
			if (a == 0)
				continue;
			pixel p = dst[x];
			unsigned r = ((p >> 16) & 0xff) * (255 - a) + cr * a;
			unsigned g = ((p >> 8) & 0xff) * (255 - a) + cg * a;
			unsigned b = (p & 0xff) * (255 - a) + cb * a;
			dst[x] =
				rgb(uint8_t((r + 127) / 255), uint8_t((g + 127) / 255), uint8_t((b + 127) / 255));
		}
	}
}

} // namespace platform::render

// Clipped primitives on a 32-bit surface; each clipped-away call costs one rectangle test.
#include "Surface.h"

#include <algorithm>
#include <cstdlib>

namespace platform::render {

IRect
IRect::intersect(const IRect& o) const
{
	return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
		std::min(bottom, o.bottom)};
}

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
	// Bresenham; coordinates far outside are fine since every pixel is tested.
	long dx = std::labs(long(x1) - x0), dy = -std::labs(long(y1) - y0);
	int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
	long err = dx + dy;
	long x = x0, y = y0;
	for (;;) {
		if (x >= d.left && x <= d.right && y >= d.top && y <= d.bottom)
			s.pixels[size_t(y) * s.stride + x] = c;
		if (x == x1 && y == y1)
			break;
		long e2 = 2 * err;
		if (e2 >= dy) {
			err += dy;
			x += sx;
		}
		if (e2 <= dx) {
			err += dx;
			y += sy;
		}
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

void
blit_rgb(Surface& s, const pixel* bits, int stride, int w, int h, int dx, int dy, IRect clip)
{
	IRect d = IRect{dx, dy, dx + w - 1, dy + h - 1}.intersect(clip).intersect(s.bounds());
	if (d.empty())
		return;
	for (int y = d.top; y <= d.bottom; y++) {
		std::copy_n(bits + size_t(y - dy) * stride + (d.left - dx), d.width(),
			s.pixels + size_t(y) * s.stride + d.left);
	}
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
			dst[x] = rgb(uint8_t((r + 127) / 255), uint8_t((g + 127) / 255), uint8_t((b + 127) / 255));
		}
	}
}

} // namespace platform::render

// Pixel surfaces and the clipped primitives every drawing call ends in.
#pragma once

#include <cstdint>

namespace platform::render {

// Colours are 0x00RRGGBB.
using pixel = uint32_t;

constexpr pixel
rgb(uint8_t r, uint8_t g, uint8_t b)
{
	return (pixel(r) << 16) | (pixel(g) << 8) | pixel(b);
}

// An integer rectangle with inclusive edges; empty when left > right or top > bottom.
struct IRect {
	int left = 0;
	int top = 0;
	int right = -1;
	int bottom = -1;

	bool empty() const { return left > right || top > bottom; }
	int width() const { return empty() ? 0 : right - left + 1; }
	int height() const { return empty() ? 0 : bottom - top + 1; }
	bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
	IRect intersect(const IRect& o) const
	{
		return {left > o.left ? left : o.left, top > o.top ? top : o.top,
				right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
	}
	IRect unite(const IRect& o) const;
	IRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
	bool operator==(const IRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
};

// pixels + width + height + stride (in pixels).
struct Surface {
	pixel* pixels = nullptr;
	int width = 0;
	int height = 0;
	int stride = 0;

	IRect bounds() const { return {0, 0, width - 1, height - 1}; }
	pixel at(int x, int y) const { return pixels[y * stride + x]; }
};

// Every primitive draws only inside `clip`, which is first cut to the surface.
void fill_rect(Surface& s, IRect r, pixel c, IRect clip);
void stroke_rect(Surface& s, IRect r, pixel c, IRect clip);
// Both end points included.
void stroke_line(Surface& s, int x0, int y0, int x1, int y1, pixel c, IRect clip);
// An 8-bit indexed image through a 256-entry palette, top-left at (dx, dy).
void blit_indexed(Surface& s, const uint8_t* bits, int bytesPerRow, int w, int h, int dx, int dy,
				  const pixel* palette, IRect clip);
// A 32-bit image, top-left at (dx, dy).
void blit_rgb(Surface& s, const pixel* bits, int stride, int w, int h, int dx, int dy, IRect clip);
// Blends `color` through an 8-bit coverage mask (anti-aliased text).
void blend_mask(Surface& s, const uint8_t* mask, int pitch, int w, int h, int dx, int dy,
				pixel color, IRect clip);

} // namespace platform::render

// Pixel checks on headless windows: compare a region with an expected image; a mismatch names
// the first wrong pixel and leaves expected, actual and diff PNGs under FW_TEST_OUTPUT_DIR.
#pragma once

#include <GraphicsDefs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class BWindow;

namespace fwtest {

// Colours are 0xRRGGBB. kAnyPixel marks an expected pixel that is not compared.
constexpr uint32_t kAnyPixel = 0xff000000;

constexpr uint32_t
Rgb(int red, int green, int blue)
{
	return (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}
constexpr uint32_t
Gray(int level)
{
	return Rgb(level, level, level);
}
inline uint32_t
Rgb(rgb_color c)
{
	return Rgb(c.red, c.green, c.blue);
}
// "#RRGGBB", or "any".
std::string ColorName(uint32_t color);

struct Image {
	int width = 0;
	int height = 0;
	std::vector<uint32_t> pixels;

	Image() = default;
	Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}

	bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
	uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
	// Pixels outside the image are ignored, so callers may draw across its edges.
	void Set(int x, int y, uint32_t color)
	{
		if (Contains(x, y))
			pixels[size_t(y) * width + x] = color;
	}
	// Rectangles and lines with inclusive ends.
	void Fill(int left, int top, int right, int bottom, uint32_t color);
	void Line(int x0, int y0, int x1, int y1, uint32_t color);
	// Copies `other` with its top-left pixel at (x, y).
	void Paste(const Image& other, int x, int y);
};

// The window's pixels (window coordinates; they must lie in the viewport).
Image Capture(BWindow* window, int left, int top, int width, int height);

// What the window's surface shows, as the screen does (surface coordinates).
Image CaptureSurface(BWindow* window, int left, int top, int width, int height);

bool WritePng(const Image& image, const std::string& path);

// Where a test's files go: FW_TEST_OUTPUT_DIR/<suite>.<test>-<name>.
std::string OutputPath(const std::string& name);

// Compares the window's pixels from (left, top) with `expected`. On a mismatch the message
// names the first wrong pixel (image and window coordinates), what was expected and what was
// there, and how many pixels differ; `name`-expected/-actual/-diff.png are written.
::testing::AssertionResult MatchesWindow(BWindow* window, int left, int top, const Image& expected,
										 const std::string& name);

// MatchesWindow for what the surface shows, from its (left, top).
::testing::AssertionResult MatchesSurface(BWindow* window, int left, int top, const Image& expected,
										  const std::string& name);

} // namespace fwtest

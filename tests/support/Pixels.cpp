// Pixel checks on headless windows, with PNG output of failed comparisons.
#include "Pixels.h"

#include <Headless.h>

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace fwtest {

// The marker has to be tested before the mask is applied: 0xff000000 & 0xffffff is 0, so kAnyPixel
// would otherwise read as "#000000", the same as black.
std::string
ColorName(uint32_t color)
{
	if (color == kAnyPixel)
		return "any";
	// Eight bytes are exactly '#', six digits and the terminator; the mask below keeps the number
	// to six digits.
	char text[8];
	snprintf(text, sizeof(text), "#%06X", unsigned(color & 0xffffff));
	return text;
}

void
Image::Fill(int left, int top, int right, int bottom, uint32_t color)
{
	// Both ends are inclusive and clipped to the image: at width 10, left -3 and right 20 write
	// columns 0 to 9. Reversed ends draw nothing, which is why Line sorts its ends before calling.
	for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); y++) {
		for (int x = std::max(left, 0); x <= std::min(right, width - 1); x++)
			pixels[size_t(y) * width + x] = color;
	}
}

void
Image::Line(int x0, int y0, int x1, int y1, uint32_t color)
{
	// The game only draws horizontal and vertical lines and single points.
	if (y0 == y1)
		Fill(std::min(x0, x1), y0, std::max(x0, x1), y0, color);
	else if (x0 == x1)
		Fill(x0, std::min(y0, y1), x0, std::max(y0, y1), color);
	else
		ADD_FAILURE() << "Image::Line draws only straight lines";
}

void
Image::Paste(const Image& other, int x, int y)
{
	// At does no bounds check, so the loops stay inside `other`; Set drops whatever falls outside
	// this image. kAnyPixel is copied like a colour, so pasted areas stay uncompared.
	for (int row = 0; row < other.height; row++) {
		for (int column = 0; column < other.width; column++)
			Set(x + column, y + row, other.At(column, row));
	}
}

// The rectangle's pixels as `read` gives them, row by row.
static Image
capture_with(rgb_color (*read)(BWindow*, int, int), BWindow* window, int left, int top, int width,
			 int height)
{
	Image image(width, height);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++)
			image.pixels[size_t(y) * width + x] = Rgb(read(window, left + x, top + y));
	}
	return image;
}

Image
Capture(BWindow* window, int left, int top, int width, int height)
{
	return capture_with(platform::test::pixel, window, left, top, width, height);
}

bool
WritePng(const Image& image, const std::string& path)
{
	std::vector<uint8_t> rgb(size_t(image.width) * image.height * 3);
	for (size_t i = 0; i < image.pixels.size(); i++) {
		uint32_t p = image.pixels[i];
		// Only the low three bytes are written, so an uncompared pixel would come out black;
		// magenta keeps it apart from real black.
		if (p == kAnyPixel)
			p = Rgb(255, 0, 255);
		rgb[i * 3] = uint8_t(p >> 16);
		rgb[i * 3 + 1] = uint8_t(p >> 8);
		rgb[i * 3 + 2] = uint8_t(p);
	}
#ifdef __EMSCRIPTEN__
	// The browser build has no libpng: the wrong pixel is named, no picture written.
	(void)path;
	return false;
#else
	png_image png;
	// libpng's simplified API needs the structure zeroed, its opaque pointer above all, and the
	// version set before the write.
	memset(&png, 0, sizeof(png));
	png.version = PNG_IMAGE_VERSION;
	png.width = png_uint_32(image.width);
	png.height = png_uint_32(image.height);
	png.format = PNG_FORMAT_RGB;
	// The stride is width * 3 because the rows in `rgb` are packed without padding. libpng returns
	// nonzero on success.
	return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), image.width * 3, nullptr) !=
		   0;
#endif
}

std::string
OutputPath(const std::string& name)
{
#ifdef FW_TEST_OUTPUT_DIR
	std::string directory = FW_TEST_OUTPUT_DIR;
#else
	std::string directory = "test-output";
#endif
	// Passing an error_code makes a failure return instead of throwing into the test.
	std::error_code error;
	std::filesystem::create_directories(directory, error);
	std::string test = "test";
	// The pointer is null while no test is running; the name then stays "test".
	if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
		test = std::string(info->test_suite_name()) + "." + info->name();
		// Parameterised tests have slashes in their names, which would read as subdirectories:
		// Board/Rules.Moves/X becomes Board_Rules.Moves_X.
		std::replace(test.begin(), test.end(), '/', '_');
	}
	return directory + "/" + test + "-" + name;
}

Image
CaptureSurface(BWindow* window, int left, int top, int width, int height)
{
	return capture_with(platform::test::surface_pixel, window, left, top, width, height);
}

namespace {

::testing::AssertionResult
Matches(const Image& actual, int left, int top, const Image& expected, const std::string& name,
		const char* where)
{
	// `actual` must be at least as large as `expected`, since At reads it unchecked at the same
	// coordinates.
	Image diff(expected.width, expected.height);
	int wrong = 0;
	int firstX = -1;
	int firstY = -1;
	for (int y = 0; y < expected.height; y++) {
		for (int x = 0; x < expected.width; x++) {
			uint32_t want = expected.At(x, y);
			uint32_t got = actual.At(x, y);
			if (want == kAnyPixel || want == got) {
				// Matching pixels dimmed, so the wrong ones stand out.
				int gray = (int((got >> 16) & 0xff) + int((got >> 8) & 0xff) + int(got & 0xff)) / 6;
				// Dividing the sum of three channels by 6 gives half their average, so white (765)
				// becomes gray 127.
				diff.Set(x, y, Gray(gray));
				continue;
			}
			diff.Set(x, y, Rgb(255, 0, 255));
			// The count is tested before it rises, so only the first mismatch in row order is
			// kept: the topmost, then the leftmost.
			if (wrong++ == 0) {
				firstX = x;
				firstY = y;
			}
		}
	}
	if (wrong == 0)
		return ::testing::AssertionSuccess();

	std::string base = OutputPath(name);
	WritePng(expected, base + "-expected.png");
	WritePng(actual, base + "-actual.png");
	WritePng(diff, base + "-diff.png");
	return ::testing::AssertionFailure()
		   << name << ": pixel (" << firstX << ", " << firstY << ") (" << where << " ("
		   << left + firstX << ", " << top + firstY << ")): expected "
		   << ColorName(expected.At(firstX, firstY)) << ", got "
		   << ColorName(actual.At(firstX, firstY)) << "; " << wrong << " of "
		   << expected.width * expected.height << " pixels differ; see " << base
		   << "-{expected,actual,diff}.png";
}

} // namespace

::testing::AssertionResult
MatchesWindow(BWindow* window, int left, int top, const Image& expected, const std::string& name)
{
	// Capturing at the expected image's size keeps the reads in Matches within range.
	return Matches(Capture(window, left, top, expected.width, expected.height), left, top, expected,
				   name, "window");
}

::testing::AssertionResult
MatchesSurface(BWindow* window, int left, int top, const Image& expected, const std::string& name)
{
	return Matches(CaptureSurface(window, left, top, expected.width, expected.height), left, top,
				   expected, name, "surface");
}

} // namespace fwtest

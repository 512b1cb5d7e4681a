// Draws the application icon from the game's smiling face: PNGs for the icon theme, an SVG for
// its scalable size, and the window icon's pixels as C++ source for the SDL windows.
#include "FaceImages.h"

#include <GraphicsDefs.h>

#if FW_ICON_PNG
#include <png.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFace = kFaceImageWidth;
constexpr int kMaxSize = 1024;

// Straight (not premultiplied) RGBA, row after row.
struct Image {
	int size = 0;
	std::vector<rgb_color> pixels;

	rgb_color& at(int x, int y) { return pixels[size_t(y) * size_t(size) + size_t(x)]; }
	const rgb_color& at(int x, int y) const { return pixels[size_t(y) * size_t(size) + size_t(x)]; }
};

// The face in the system colours. The gray around the circle becomes transparent: every pixel
// of the corner's colour that is connected to the image's edge, so that a gray detail inside
// the face keeps its colour.
Image
face_image()
{
	const uint8* bits = kFaceImages[kFaceSmile];
	const color_map* map = system_colors();
	auto index = [bits](int x, int y) { return bits[y * kFaceImageBytesPerRow + x]; };

	Image image;
	image.size = kFace;
	image.pixels.resize(kFace * kFace);
	for (int y = 0; y < kFace; y++)
		for (int x = 0; x < kFace; x++) {
			image.at(x, y) = map->color_list[index(x, y)];
			image.at(x, y).alpha = 255;
		}

	const uint8 background = index(0, 0);
	std::vector<bool> seen(kFace * kFace, false);
	std::vector<std::pair<int, int>> todo;
	for (int i = 0; i < kFace; i++) {
		todo.push_back({i, 0});
		todo.push_back({i, kFace - 1});
		todo.push_back({0, i});
		todo.push_back({kFace - 1, i});
	}
	while (!todo.empty()) {
		auto [x, y] = todo.back();
		todo.pop_back();
		if (x < 0 || y < 0 || x >= kFace || y >= kFace || seen[y * kFace + x] ||
			index(x, y) != background)
			continue;
		seen[y * kFace + x] = true;
		image.at(x, y) = make_color(0, 0, 0, 0);
		todo.push_back({x + 1, y});
		todo.push_back({x - 1, y});
		todo.push_back({x, y + 1});
		todo.push_back({x, y - 1});
	}
	return image;
}

// Nearest neighbour: destination pixel d samples the source pixel under its centre.
Image
scaled(const Image& source, int size)
{
	Image image;
	image.size = size;
	image.pixels.resize(size_t(size) * size_t(size));
	for (int y = 0; y < size; y++) {
		int sy = (2 * y + 1) * source.size / (2 * size);
		for (int x = 0; x < size; x++) {
			int sx = (2 * x + 1) * source.size / (2 * size);
			image.at(x, y) = source.at(sx, sy);
		}
	}
	return image;
}

// The browser build's copy of this tool has no libpng and makes no PNGs (the page needs none).
bool
write_png(const Image& image, const std::filesystem::path& path)
{
#if !FW_ICON_PNG
	(void)image;
	fprintf(stderr, "make_icons: built without libpng, so %s is not written\n", path.c_str());
	return false;
#else
	png_image png;
	memset(&png, 0, sizeof(png));
	png.version = PNG_IMAGE_VERSION;
	png.width = png_uint_32(image.size);
	png.height = png_uint_32(image.size);
	png.format = PNG_FORMAT_RGBA;
	static_assert(sizeof(rgb_color) == 4, "rgb_color must be packed RGBA");
	if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
		fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(), png.message);
		return false;
	}
	return true;
#endif
}

std::string
hex_color(rgb_color c)
{
	char text[8];
	snprintf(text, sizeof(text), "#%02x%02x%02x", c.red, c.green, c.blue);
	return text;
}

// One rectangle for each horizontal run of equal opaque pixels; crisp edges keep the pixels
// square at every size.
std::string
svg_text(const Image& image)
{
	std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
					   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
					   "viewBox=\"0 0 " +
					   std::to_string(image.size) + " " + std::to_string(image.size) +
					   "\" shape-rendering=\"crispEdges\">\n";
	for (int y = 0; y < image.size; y++) {
		for (int x = 0; x < image.size;) {
			rgb_color c = image.at(x, y);
			int end = x + 1;
			while (end < image.size && image.at(end, y) == c)
				end++;
			if (c.alpha != 0)
				text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
						"\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
						hex_color(c) + "\"/>\n";
			x = end;
		}
	}
	text += "</svg>\n";
	return text;
}

std::string
window_icon_source(const Image& image)
{
	std::string text = "// The window icon, drawn by make_icons from the smiling face. Generated: "
					   "do not edit.\n"
					   "#include \"AppIcon.h\"\n\n"
					   "#include <WindowIcon.h>\n\n"
					   "#include <cstdint>\n\n"
					   "namespace {\n\n"
					   "const uint32_t kAppIconPixels[" +
					   std::to_string(image.size * image.size) + "] = {\n";
	for (int y = 0; y < image.size; y++) {
		text += "\t";
		for (int x = 0; x < image.size; x++) {
			rgb_color c = image.at(x, y);
			char word[16];
			snprintf(word, sizeof(word), "0x%02x%02x%02x%02x,", c.alpha, c.red, c.green, c.blue);
			text += word;
		}
		text += "\n";
	}
	text += "};\n\n} // namespace\n\n"
			"void\nInstallAppIcon()\n{\n"
			"\tplatform::set_window_icon_argb(kAppIconPixels, " +
			std::to_string(image.size) + ", " + std::to_string(image.size) + ");\n}\n";
	return text;
}

const char* kAppIconHeader =
	"// Hands the application icon to the platform, which shows it on every "
	"window. Generated: do not edit.\n"
	"#pragma once\n\n"
	"void InstallAppIcon();\n";

bool
write_text(const std::string& text, const std::filesystem::path& path)
{
	FILE* file = fopen(path.c_str(), "w");
	if (file == nullptr) {
		fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(), strerror(errno));
		return false;
	}
	bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
	ok = fclose(file) == 0 && ok;
	if (!ok)
		fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
	return ok;
}

bool
make_dir(const std::filesystem::path& dir)
{
	std::error_code error;
	std::filesystem::create_directories(dir, error);
	if (error)
		fprintf(stderr, "make_icons: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
	return !error;
}

bool
parse_size(const char* text, int* size)
{
	char* end = nullptr;
	errno = 0;
	long value = strtol(text, &end, 10);
	if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxSize)
		return false;
	*size = int(value);
	return true;
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc < 4) {
		fprintf(stderr,
				"usage: make_icons ICON_DIR SOURCE_DIR WINDOW_ICON_SIZE [SIZE...]\n"
				"  writes ICON_DIR/NxN/apps/fieldwarden.png for each SIZE,\n"
				"  ICON_DIR/scalable/apps/fieldwarden.svg and SOURCE_DIR/AppIcon.{h,cpp}\n");
		return 2;
	}
	namespace fs = std::filesystem;
	const fs::path iconDir = argv[1];
	const fs::path sourceDir = argv[2];

	int windowSize = 0;
	if (!parse_size(argv[3], &windowSize)) {
		fprintf(stderr, "make_icons: \"%s\" is not an icon size (1 to %d)\n", argv[3], kMaxSize);
		return 2;
	}
	std::vector<int> sizes;
	for (int i = 4; i < argc; i++) {
		int size = 0;
		if (!parse_size(argv[i], &size)) {
			fprintf(stderr, "make_icons: \"%s\" is not an icon size (1 to %d)\n", argv[i],
					kMaxSize);
			return 2;
		}
		sizes.push_back(size);
	}

	const Image face = face_image();
	for (int size : sizes) {
		fs::path dir = iconDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
		if (!make_dir(dir) || !write_png(scaled(face, size), dir / "fieldwarden.png"))
			return 1;
	}
	const fs::path scalable = iconDir / "scalable" / "apps";
	if (!make_dir(scalable) || !make_dir(sourceDir) ||
		!write_text(svg_text(face), scalable / "fieldwarden.svg") ||
		!write_text(kAppIconHeader, sourceDir / "AppIcon.h") ||
		!write_text(window_icon_source(scaled(face, windowSize)), sourceDir / "AppIcon.cpp"))
		return 1;
	return 0;
}

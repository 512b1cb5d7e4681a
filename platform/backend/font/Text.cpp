// Text for both backends: DejaVu Sans by its packaged path (fontconfig where it is elsewhere)
// drawn by SDL2_ttf, blended by coverage.
#include "Text.h"

#include <SDL_ttf.h>
#if FW_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::text {
namespace {

constexpr const char* kPackage = "fonts-dejavu-core";

// One string rendered once: its coverage, and where its baseline lies.
struct Mask {
	int width = 0;
	int height = 0;
	int ascent = 0;
	std::vector<uint8_t> alpha;
};

// SDL_ttf and FreeType share state between fonts and are not thread-safe, and every window
// thread draws text: each call into them, and the caches, are under this mutex.
std::mutex& gMutex = *new std::mutex;
bool gLooked = false;
std::string& gPlainFile = *new std::string;
std::string& gBoldFile = *new std::string;
bool gSynthBold = false; // no bold file: SDL_ttf emboldens the plain one
// What the player is told when no text can be shown; empty while text can be.
std::string& gNotice = *new std::string;
// Open for the whole run (never destroyed: window threads may still draw at exit).
auto& gFonts = *new std::map<std::pair<bool, int>, TTF_Font*>;
auto& gMasks = *new std::unordered_map<std::string, std::shared_ptr<const Mask>>;
constexpr size_t kMaxMasks = 2048;

// Where distributions install DejaVu Sans: Debian and Ubuntu, Fedora, Arch, openSUSE,
// Alpine and Gentoo. Opening a file by its packaged path spares every start fontconfig's
// configuration and caches (5 ms warm, 35 ms on a first run).
std::vector<std::string>& gFolders =
	*new std::vector<std::string>{"/usr/share/fonts/truetype/dejavu",
								  "/usr/share/fonts/dejavu-sans-fonts",
								  "/usr/share/fonts/TTF",
								  "/usr/share/fonts/truetype",
								  "/usr/share/fonts/dejavu",
								  "/usr/local/share/fonts/dejavu"};

// With gMutex held. Finds the faces once and starts SDL_ttf; tells once when the intended
// family or any font is missing.
void
look_up_fonts()
{
	if (gLooked)
		return;
	gLooked = true;
	if (!TTF_WasInit() && TTF_Init() != 0) {
		gNotice =
			std::string("SDL_ttf could not start (") + TTF_GetError() + "); no text will be shown.";
		fprintf(stderr, "fieldwarden: %s\n", gNotice.c_str());
		return;
	}
	Faces faces = find_faces(gFolders);
	if (faces.plain.empty()) {
		gNotice = std::string("No font found, so no text will be shown. Install the package ") +
				  kPackage + " (the font \"" + kFamily + "\").";
		fprintf(stderr, "fieldwarden: %s\n", gNotice.c_str());
	} else if (faces.family != kFamily) {
		fprintf(stderr,
				"fieldwarden: the font \"%s\" was not found; using \"%s\". "
				"Install the package %s for the intended look.\n",
				kFamily, faces.family.c_str(), kPackage);
	}
	gPlainFile = faces.plain;
	gBoldFile = faces.bold.empty() ? faces.plain : faces.bold;
	gSynthBold = faces.bold.empty();
}

int
pixel_size(const TextStyle& style)
{
	float size = style.size;
	if (!(size >= 1))
		return 1;
	return int(std::lround(std::min(size, 256.0f)));
}

// With gMutex held; null when there is no font.
TTF_Font*
font_for(const TextStyle& style)
{
	look_up_fonts();
	bool bold = style.bold;
	int size = pixel_size(style);
	auto key = std::make_pair(bold, size);
	auto it = gFonts.find(key);
	if (it != gFonts.end())
		return it->second;
	TTF_Font* opened = nullptr;
	const std::string& file = bold ? gBoldFile : gPlainFile;
	if (!file.empty()) {
		opened = open_face(file, size);
		if (opened != nullptr && bold && gSynthBold)
			TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
	}
	gFonts[key] = opened;
	return opened;
}

size_t
code_points(const char* utf8)
{
	size_t n = 0;
	for (const char* p = utf8; *p != '\0'; p++) {
		if (((unsigned char)(*p) & 0xc0) != 0x80)
			n++;
	}
	return n;
}

// With gMutex held; null for an empty string or when there is no font.
std::shared_ptr<const Mask>
mask_for(const TextStyle& style, const char* utf8)
{
	std::string key;
	key.reserve(strlen(utf8) + 8);
	key += style.bold ? 'b' : 'p';
	key += std::to_string(pixel_size(style));
	key += '\0';
	key += utf8;
	auto it = gMasks.find(key);
	if (it != gMasks.end())
		return it->second;
	TTF_Font* ttf = font_for(style);
	if (ttf == nullptr)
		return nullptr;
	auto mask = std::make_shared<Mask>();
	mask->ascent = TTF_FontAscent(ttf);
	{
		std::lock_guard<std::mutex> sdl(sdl_surface_mutex());
		SDL_Surface* rendered = TTF_RenderUTF8_Blended(ttf, utf8, SDL_Color{255, 255, 255, 255});
		if (rendered == nullptr)
			return nullptr;
		SDL_Surface* argb = rendered;
		if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
			argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
		if (argb != nullptr) {
			mask->width = argb->w;
			mask->height = argb->h;
			mask->alpha.resize(size_t(argb->w) * size_t(argb->h));
			SDL_LockSurface(argb);
			for (int y = 0; y < argb->h; y++) {
				const auto* row = reinterpret_cast<const uint32_t*>(
					static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
				for (int x = 0; x < argb->w; x++)
					mask->alpha[size_t(y) * argb->w + x] = uint8_t(row[x] >> 24);
			}
			SDL_UnlockSurface(argb);
			if (argb != rendered)
				SDL_FreeSurface(argb);
		}
		SDL_FreeSurface(rendered);
	}
	if (gMasks.size() >= kMaxMasks)
		gMasks.clear();
	gMasks.emplace(std::move(key), mask);
	return mask;
}

} // namespace

void
set_font_folders(std::vector<std::string> folders)
{
	std::lock_guard<std::mutex> lock(gMutex);
	gFolders = std::move(folders);
}

void
start_lookup()
{
	{
		std::lock_guard<std::mutex> lock(gMutex);
		if (gLooked)
			return;
	}
	// fontconfig reads numbers by the locale's decimal point, and SDL_Init sets the
	// process's locale for a moment while the look-up runs: the thread reads with its own
	// copy of the locale as it is now.
	locale_t locale = duplocale(LC_GLOBAL_LOCALE);
	if (locale == locale_t(0))
		return;
	// The look-up thread: takes gMutex for the whole look-up, so that a text call made
	// meanwhile waits for its end, and ends with it. Whichever comes first looks the faces
	// up; the other finds them looked up.
	try {
		std::thread([locale] {
			uselocale(locale);
			{
				std::lock_guard<std::mutex> lock(gMutex);
				look_up_fonts();
			}
			uselocale(LC_GLOBAL_LOCALE);
			freelocale(locale);
		}).detach();
	} catch (const std::system_error&) {
		// No thread: the first text call looks the faces up.
		freelocale(locale);
	}
}

std::string
missing_faces_notice()
{
	std::lock_guard<std::mutex> lock(gMutex);
	look_up_fonts();
	return gNotice;
}

void
finish_lookup()
{
	std::lock_guard<std::mutex> lock(gMutex);
	look_up_fonts();
	// Faces opened by their packaged path leave fontconfig unstarted, and pango (libdecor's
	// titles) starts it on a thread of its own while this thread goes on to use it, ordered
	// only by glib's own locks, which ThreadSanitizer does not see. Started here, it is
	// loaded once before either; pango would load it before the first title anyway.
#if FW_HAVE_FONTCONFIG
	FcInit();
#endif
}

std::mutex&
sdl_surface_mutex()
{
	static std::mutex& mutex = *new std::mutex;
	return mutex;
}

float
string_width(const TextStyle& style, const char* utf8)
{
	if (utf8 == nullptr || utf8[0] == '\0')
		return 0;
	std::lock_guard<std::mutex> lock(gMutex);
	TTF_Font* ttf = font_for(style);
	if (ttf == nullptr)
		return std::ceil(0.6f * float(pixel_size(style))) * float(code_points(utf8));
	int w = 0, h = 0;
	if (TTF_SizeUTF8(ttf, utf8, &w, &h) != 0)
		return 0;
	return float(w);
}

TextHeight
get_height(const TextStyle& style)
{
	std::lock_guard<std::mutex> lock(gMutex);
	TTF_Font* ttf = font_for(style);
	if (ttf == nullptr) {
		float size = float(pixel_size(style));
		return {size, std::ceil(size / 5), 0};
	}
	float ascent = float(TTF_FontAscent(ttf));
	float descent = float(-TTF_FontDescent(ttf));
	float leading = std::max(0.0f, float(TTF_FontLineSkip(ttf)) - ascent - descent);
	return {ascent, descent, leading};
}

void
draw(render::Surface& surface, const TextStyle& style, const char* utf8, int x, int y,
	 render::pixel color, render::IRect clip)
{
	if (utf8 == nullptr || utf8[0] == '\0')
		return;
	std::shared_ptr<const Mask> mask;
	{
		std::lock_guard<std::mutex> lock(gMutex);
		mask = mask_for(style, utf8);
	}
	if (!mask || mask->width == 0)
		return;
	// Row `ascent - 1` of the image holds the lowest pixels of glyphs that sit on the
	// baseline; it goes on row y.
	render::blend_mask(surface, mask->alpha.data(), mask->width, mask->width, mask->height, x,
					   y - mask->ascent + 1, color, clip);
}

} // namespace platform::text

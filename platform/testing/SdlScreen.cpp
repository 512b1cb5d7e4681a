// SDL's display as the test controls see it: the usable area a test sets, and the pixels each
// SDL window has presented.
#include "TestDriver.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

// Linked with --wrap for these SDL calls (fw_platform_testing): the backend's own calls reach
// the functions below, which call SDL's own (__real_) as well.
extern "C" {
int __real_SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect);
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);
void __real_SDL_DestroyWindow(SDL_Window* window);
}

namespace {

std::atomic<int> gScreenPixelsW{0};
std::atomic<int> gScreenPixelsH{0};

// What each window has shown: only the rectangles it presented are copied from its
// framebuffer, so what was drawn there but never presented stays unseen, as on a screen.
struct Shown {
	int width = 0;
	int height = 0;
	std::vector<uint32_t> pixels; // 0x00RRGGBB
};
std::mutex gShownMutex; // guards gShown
std::map<SDL_Window*, Shown>& gShown = *new std::map<SDL_Window*, Shown>;

} // namespace

// The offscreen driver's one display is 1024 x 768 whatever a test wants; SDL's answer for
// its usable area is the screen the test controls set, in display pixels, so the backend's
// own reading of the desktop (less frames, over the scale) is what every backend sees.
extern "C" int
__wrap_SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect)
{
	int w = gScreenPixelsW.load(), h = gScreenPixelsH.load();
	if (w <= 0 || h <= 0 || rect == nullptr)
		return __real_SDL_GetDisplayUsableBounds(displayIndex, rect);
	*rect = {0, 0, w, h};
	return 0;
}

// Called by the backend with its surface lock held, on the main thread.
extern "C" int
__wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
{
	SDL_Surface* s = SDL_GetWindowSurface(window);
	if (s != nullptr && rects != nullptr && SDL_LockSurface(s) == 0) {
		std::lock_guard<std::mutex> lock(gShownMutex);
		Shown& shown = gShown[window];
		if (shown.width != s->w || shown.height != s->h)
			shown = {s->w, s->h, std::vector<uint32_t>(size_t(s->w) * size_t(s->h))};
		SDL_Rect all{0, 0, s->w, s->h};
		for (int i = 0; i < count; i++) {
			SDL_Rect r;
			if (!SDL_IntersectRect(&rects[i], &all, &r))
				continue;
			for (int y = r.y; y < r.y + r.h; y++) {
				const Uint8* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch;
				for (int x = r.x; x < r.x + r.w; x++) {
					Uint32 value = 0;
					memcpy(&value, row + size_t(x) * s->format->BytesPerPixel,
						   s->format->BytesPerPixel);
					Uint8 red, green, blue;
					SDL_GetRGB(value, s->format, &red, &green, &blue);
					shown.pixels[size_t(y) * s->w + x] =
						uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
				}
			}
		}
		SDL_UnlockSurface(s);
	}
	return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}

extern "C" void
__wrap_SDL_DestroyWindow(SDL_Window* window)
{
	{
		std::lock_guard<std::mutex> lock(gShownMutex);
		gShown.erase(window);
	}
	__real_SDL_DestroyWindow(window);
}

void
platform::test::set_sdl_screen_pixels(int width, int height)
{
	gScreenPixelsW = width;
	gScreenPixelsH = height;
}

bool
platform::test::sdl_shown(SDL_Window* window, int x, int y, uint32_t* rgb, int* width, int* height)
{
	std::lock_guard<std::mutex> lock(gShownMutex);
	auto it = gShown.find(window);
	if (it == gShown.end())
		return false;
	const Shown& shown = it->second;
	*width = shown.width;
	*height = shown.height;
	if (rgb != nullptr && x >= 0 && y >= 0 && x < shown.width && y < shown.height)
		*rgb = shown.pixels[size_t(y) * shown.width + x];
	return true;
}

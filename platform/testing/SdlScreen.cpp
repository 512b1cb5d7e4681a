// SDL's answer for the usable part of the screen, while the SDL backend runs under the test
// controls.
#include "TestDriver.h"

#include <SDL.h>

#include <atomic>

// The offscreen driver's one display is 1024 x 768 whatever a test wants; SDL's answer for
// its usable area is the screen the test controls set, in display pixels, so the backend's
// own reading of the desktop (less frames, over the scale) is what every backend sees.
// Linked with --wrap=SDL_GetDisplayUsableBounds (fw_platform_testing).
namespace {
std::atomic<int> gScreenPixelsW{0};
std::atomic<int> gScreenPixelsH{0};
} // namespace

extern "C" int __real_SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect);
extern "C" int
__wrap_SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect)
{
	int w = gScreenPixelsW.load(), h = gScreenPixelsH.load();
	if (w <= 0 || h <= 0 || rect == nullptr)
		return __real_SDL_GetDisplayUsableBounds(displayIndex, rect);
	*rect = {0, 0, w, h};
	return 0;
}

void
platform::test::set_sdl_screen_pixels(int width, int height)
{
	gScreenPixelsW = width;
	gScreenPixelsH = height;
}

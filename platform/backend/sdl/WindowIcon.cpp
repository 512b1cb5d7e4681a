// The icon every SDL window carries; the desktop code hands over its pixels once.
#include "WindowIcon.h"

#include "SdlBackend.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::mutex gIconMutex; // guards gIcon
sdl::WindowIcon gIcon;
std::atomic<unsigned> gGeneration{0};

} // namespace

void
set_window_icon_argb(const uint32_t* argb, int width, int height)
{
	std::lock_guard<std::mutex> lock(gIconMutex);
	gIcon = {};
	// Bounded so that the size arithmetic below can never overflow.
	if (argb != nullptr && width > 0 && height > 0 && width <= 1024 && height <= 1024) {
		gIcon.argb.assign(argb, argb + size_t(width) * size_t(height));
		gIcon.width = width;
		gIcon.height = height;
	}
	gGeneration++;
	sdl::SdlBackend::icon_changed();
}

namespace sdl {

unsigned
window_icon_generation()
{
	return gGeneration.load();
}

WindowIcon
window_icon()
{
	std::lock_guard<std::mutex> lock(gIconMutex);
	return gIcon;
}

} // namespace sdl
} // namespace platform

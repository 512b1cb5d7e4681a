// The SDL backend's window icon: kept from any thread, given to every window on the main one.
#include "SdlBackend.h"

#include "SdlSurfaces.h"

namespace platform::sdl {

void
SdlBackend::set_icon(const uint32_t* argb, int width, int height)
{
	{
		std::lock_guard<std::mutex> lock(fIcon.mutex);
		fIcon.argb.clear();
		fIcon.width = fIcon.height = 0;
		// Bounded so that the size arithmetic below can never overflow.
		if (argb != nullptr && width > 0 && height > 0 && width <= 1024 && height <= 1024) {
			fIcon.argb.assign(argb, argb + size_t(width) * size_t(height));
			fIcon.width = width;
			fIcon.height = height;
		}
		fIcon.generation++;
	}
	fWaker.post(Waker::kNotify);
}

void
SdlBackend::apply_icons()
{
	unsigned generation;
	{
		std::lock_guard<std::mutex> lock(fIcon.mutex);
		generation = fIcon.generation;
	}
	if (generation == fIconShown)
		return;
	fIconShown = generation;
	for (auto& [id, window] : fById)
		apply_icon(*window);
}

void
SdlBackend::apply_icon(SdlWindow& e)
{
	if (e.window == nullptr || e.icon == fIconShown)
		return;
	e.icon = fIconShown;
	std::vector<uint32_t> argb;
	int width, height;
	{
		std::lock_guard<std::mutex> lock(fIcon.mutex);
		argb = fIcon.argb;
		width = fIcon.width;
		height = fIcon.height;
	}
	SurfaceLock sdl(surfaces());
	if (argb.empty()) {
		SDL_SetWindowIcon(e.window, nullptr);
		return;
	}
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32,
															  width * 4, SDL_PIXELFORMAT_ARGB8888);
	if (surface == nullptr)
		return;
	SDL_SetWindowIcon(e.window, surface);
	SDL_FreeSurface(surface);
}

} // namespace platform::sdl

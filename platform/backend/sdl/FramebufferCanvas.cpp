// A window's pixels shown through SDL's software framebuffer, scaled by whole pixels.
#include "FramebufferCanvas.h"

#include "SdlSurfaces.h"
#include "SdlWindow.h"

#include <cstring>

namespace platform::sdl {

bool
FramebufferCanvas::prepare()
{
	SurfaceLock sdl(surfaces());
	fTarget = SDL_GetWindowSurface(fWindow);
	return fTarget != nullptr;
}

bool
FramebufferCanvas::copy(const render::Surface& surface, render::IRect damage, bool full, int scale,
						render::pixel fill)
{
	if (full)
		damage = surface.bounds();
	damage = damage.intersect(surface.bounds());
	if (damage.empty() || surface.pixels == nullptr)
		return false;
	SurfaceLock sdl(surfaces());
	SDL_Surface* source =
		SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels, surface.width, surface.height, 32,
										   surface.stride * 4, SDL_PIXELFORMAT_RGB888);
	if (source == nullptr)
		return false;
	SDL_Surface* target = fTarget;
	SDL_Rect from{damage.left, damage.top, damage.width(), damage.height()};
	fShown = {from.x * scale, from.y * scale, from.w * scale, from.h * scale};
	if (full && (target->w > surface.width * scale || target->h > surface.height * scale)) {
		// A window manager made the window larger than its content: the content stays at
		// the top-left, the window's view colour beside and below it.
		Uint32 color = SDL_MapRGB(target->format, Uint8(fill >> 16), Uint8(fill >> 8), Uint8(fill));
		int cw = surface.width * scale, ch = surface.height * scale;
		SDL_Rect right{cw, 0, target->w - cw, target->h};
		SDL_Rect below{0, ch, cw, target->h - ch};
		if (right.w > 0)
			SDL_FillRect(target, &right, color);
		if (below.h > 0 && below.w > 0)
			SDL_FillRect(target, &below, color);
		fShown = {0, 0, target->w, target->h};
	}
	SDL_Rect to{from.x * scale, from.y * scale, from.w * scale, from.h * scale};
	if (scale == 1)
		SDL_BlitSurface(source, &from, target, &to);
	else
		SDL_BlitScaled(source, &from, target, &to);
	SDL_FreeSurface(source);
	return true;
}

void
FramebufferCanvas::show(SdlWindow& /*window*/, int /*scale*/, render::pixel /*fill*/)
{
	SDL_Rect all{0, 0, fTarget->w, fTarget->h};
	if (SDL_IntersectRect(&fShown, &all, &fShown)) {
		SurfaceLock sdl(surfaces());
		SDL_UpdateWindowSurfaceRects(fWindow, &fShown, 1);
	}
}

bool
FramebufferCanvas::read(std::vector<uint32_t>* pixels, int* width, int* height)
{
	SurfaceLock sdl(surfaces());
	SDL_Surface* target = SDL_GetWindowSurface(fWindow);
	if (target == nullptr || SDL_LockSurface(target) != 0)
		return false;
	*width = target->w;
	*height = target->h;
	pixels->resize(size_t(target->w) * size_t(target->h));
	for (int y = 0; y < target->h; y++) {
		const Uint8* row = static_cast<const Uint8*>(target->pixels) + size_t(y) * target->pitch;
		for (int x = 0; x < target->w; x++) {
			Uint32 value = 0;
			memcpy(&value, row + size_t(x) * target->format->BytesPerPixel,
				   target->format->BytesPerPixel);
			Uint8 r, g, b;
			SDL_GetRGB(value, target->format, &r, &g, &b);
			(*pixels)[size_t(y) * target->w + x] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
		}
	}
	SDL_UnlockSurface(target);
	return true;
}

std::unique_ptr<Canvas>
make_framebuffer_canvas(SdlWindow& window, int /*scale*/)
{
	return std::make_unique<FramebufferCanvas>(window.window);
}

void
fit_framebuffer_window(SdlWindow& window, int scale)
{
	SurfaceLock sdl(surfaces());
	SDL_SetWindowSize(window.window, window.width * scale, window.height * scale);
}

} // namespace platform::sdl

// A window's pixels shown through SDL's software framebuffer, scaled by whole pixels.
#include "FramebufferCanvas.h"

#include "SdlSurfaces.h"
#include "SdlWindow.h"

#include <cstring>

namespace platform::sdl {

FramebufferCanvas::FramebufferCanvas(SdlWindow& window) : fWindow(window.window), fEntry(window) {}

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
	if (surface.pixels == nullptr)
		return false;
	SDL_Surface* target = fTarget;
	// Where a window manager made the window larger than its content, a centred window (a
	// dialog) shows it in the middle, and pointer input maps through the same offset; any
	// other keeps it at the top-left, where its menus are.
	int cw = surface.width * scale, ch = surface.height * scale;
	int ox = fEntry.centred && target->w > cw ? (target->w - cw) / 2 : 0;
	int oy = fEntry.centred && target->h > ch ? (target->h - ch) / 2 : 0;
	if (ox != fEntry.contentX || oy != fEntry.contentY)
		full = true;
	fEntry.contentX = ox;
	fEntry.contentY = oy;
	if (full)
		damage = surface.bounds();
	damage = damage.intersect(surface.bounds());
	if (damage.empty())
		return false;
	SurfaceLock sdl(surfaces());
	SDL_Surface* source =
		SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels, surface.width, surface.height, 32,
										   surface.stride * 4, SDL_PIXELFORMAT_RGB888);
	if (source == nullptr)
		return false;
	SDL_Rect from{damage.left, damage.top, damage.width(), damage.height()};
	SDL_Rect to{ox + from.x * scale, oy + from.y * scale, from.w * scale, from.h * scale};
	fShown = to;
	if (full && (target->w > cw || target->h > ch)) {
		// The window's view colour around the content, which is blitted whole over it.
		Uint32 color = SDL_MapRGB(target->format, Uint8(fill >> 16), Uint8(fill >> 8), Uint8(fill));
		SDL_FillRect(target, nullptr, color);
		fShown = {0, 0, target->w, target->h};
	}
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
	return std::make_unique<FramebufferCanvas>(window);
}

void
fit_framebuffer_window(SdlWindow& window, int scale)
{
	SurfaceLock sdl(surfaces());
	SDL_SetWindowSize(window.window, window.width * scale, window.height * scale);
}

} // namespace platform::sdl

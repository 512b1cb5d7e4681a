// The SDL backend's presenting: what changed in a window's front copy, onto the screen, at
// most once a display frame.
#include "SdlEntry.h"

#include <algorithm>

namespace platform::sdl {

// Copies what changed from the window's surface into the SDL window and shows it. Holds
// only the surface mutex while copying, never the window's lock.
void
SdlBackend::present(Entry& e)
{
	// Frames are paced from their start, so copying a large part does not stretch them.
	Clock::time_point start = Clock::now();
	e.presentPending = false;
	if (e.window == nullptr || !e.visible)
		return;
	if (e.canvas != nullptr) {
		present_wayland(e);
		e.lastPresent = start;
		return;
	}
	// Fetched anew each time: SDL replaces it after a resize.
	SDL_Surface* target;
	{
		SurfaceLock sdl(surfaces());
		target = SDL_GetWindowSurface(e.window);
	}
	if (target == nullptr)
		return;
	int scale = fScale.load();
	SDL_Rect shown{};
	{
		PeerUse peer(*this, e);
		if (!peer)
			return;
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		render::IRect damage = peer->take_damage();
		bool full = e.fullPending;
		e.fullPending = false;
		if (full)
			damage = surface.bounds();
		damage = damage.intersect(surface.bounds());
		if (damage.empty() || surface.pixels == nullptr)
			return;
		SurfaceLock sdl(surfaces());
		SDL_Surface* source =
			SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels, surface.width, surface.height, 32,
											   surface.stride * 4, SDL_PIXELFORMAT_RGB888);
		if (source == nullptr)
			return;
		SDL_Rect from{damage.left, damage.top, damage.width(), damage.height()};
		shown = {from.x * scale, from.y * scale, from.w * scale, from.h * scale};
		if (full && (target->w > surface.width * scale || target->h > surface.height * scale)) {
			// A window manager made the window larger than its content: the content stays at
			// the top-left, the window's view colour beside and below it.
			uint32_t back = peer->view_color();
			Uint32 color =
				SDL_MapRGB(target->format, Uint8(back >> 16), Uint8(back >> 8), Uint8(back));
			int cw = surface.width * scale, ch = surface.height * scale;
			SDL_Rect right{cw, 0, target->w - cw, target->h};
			SDL_Rect below{0, ch, cw, target->h - ch};
			if (right.w > 0)
				SDL_FillRect(target, &right, color);
			if (below.h > 0 && below.w > 0)
				SDL_FillRect(target, &below, color);
			shown = {0, 0, target->w, target->h};
		}
		SDL_Rect to{from.x * scale, from.y * scale, from.w * scale, from.h * scale};
		if (scale == 1)
			SDL_BlitSurface(source, &from, target, &to);
		else
			SDL_BlitScaled(source, &from, target, &to);
		SDL_FreeSurface(source);
	}
	SDL_Rect all{0, 0, target->w, target->h};
	if (SDL_IntersectRect(&shown, &all, &shown)) {
		SurfaceLock sdl(surfaces());
		SDL_UpdateWindowSurfaceRects(e.window, &shown, 1);
	}
	e.lastPresent = start;
}

// At most one present per window and display frame; the rest waits for the next frame.
void
SdlBackend::present_due()
{
	Clock::time_point now = Clock::now();
	for (auto& [id, entry] : fById) {
		if (entry->presentPending && now - entry->lastPresent >= fFrame)
			present(*entry);
	}
}

SdlBackend::Clock::time_point
SdlBackend::next_present() const
{
	Clock::time_point next = Clock::time_point::max();
	for (auto& [id, entry] : fById) {
		if (entry->presentPending)
			next = std::min(next, entry->lastPresent + fFrame);
	}
	return next;
}

} // namespace platform::sdl

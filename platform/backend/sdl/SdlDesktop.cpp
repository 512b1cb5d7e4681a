// The SDL backend's desktop: the usable part of the screen and the window manager's frames,
// read again whenever they may have changed, and the windows fitted and kept on it.
#include "SdlEntry.h"
#include "SdlX11.h"

#include <algorithm>

namespace platform::sdl {

namespace {

bool
operator==(const Frame& a, const Frame& b)
{
	return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool
operator==(const SDL_Rect& a, const SDL_Rect& b)
{
	return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

void
SdlBackend::read_frame(Entry& e)
{
	if (e.window == nullptr || !e.visible)
		return;
	Frame f;
	bool known =
		fX11 ? x11::frame_extents(e.window, &f)
			 : SDL_GetWindowBordersSize(e.window, &f.top, &f.left, &f.bottom, &f.right) == 0;
	if (!known && fWayland) {
		f = kWaylandFrame;
		known = true;
	}
	if (known) {
		e.frame = f;
		e.framed = true;
	}
}

// A window's viewport fits the usable area less the widest frame, so that a window as large
// as the screen keeps its title bar and close box on it.
void
SdlBackend::refresh_desktop()
{
	fDesktopChanged = false;
	SDL_Rect usable = fUsable;
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
		usable = fUsable;
	usable.w = std::max(1, usable.w);
	usable.h = std::max(1, usable.h);
	Frame widest;
	for (auto& [id, e] : fById) {
		read_frame(*e);
		if (!e->framed)
			continue;
		widest.top = std::max(widest.top, e->frame.top);
		widest.left = std::max(widest.left, e->frame.left);
		widest.bottom = std::max(widest.bottom, e->frame.bottom);
		widest.right = std::max(widest.right, e->frame.right);
	}
	if (usable == fUsable && widest == fWidestFrame)
		return;
	fUsable = usable;
	fWidestFrame = widest;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fPopupScreen = usable;
	}
	int scale = fScale.load();
	int w = std::max(1, (usable.w - widest.left - widest.right) * fDensity / scale);
	int h = std::max(1, (usable.h - widest.top - widest.bottom) * fDensity / scale);
	bool resized = w != fScreenW.load() || h != fScreenH.load();
	fScreenW = w;
	fScreenH = h;
	for (auto& [id, e] : fById) {
		if (!e->framed)
			e->frame = widest;
		if (resized) {
			PeerUse peer(*this, *e);
			if (peer)
				peer->deliver_screen_changed();
		}
		if (!e->visible)
			continue;
		SDL_Point at = place(*e, e->x, e->y);
		if (at.x != e->x || at.y != e->y) {
			SDL_SetWindowPosition(e->window, at.x, at.y);
			window_moved(*e, at.x, at.y);
		}
	}
}

} // namespace platform::sdl

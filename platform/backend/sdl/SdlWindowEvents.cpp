// What the window system tells the SDL backend about its windows and the desktop: closes,
// moves, sizes, focus, frames and the usable area, passed on to the peers.
#include "SdlBackend.h"

#include "DisplayScale.h"
#include "SdlInput.h"

#include <algorithm>

namespace platform::sdl {

void
SdlBackend::handle_window_event(const SDL_WindowEvent& event)
{
	SdlWindow* e = window_by_id(event.windowID);
	if (e == nullptr)
		return;
	if (driver().windowEvent != nullptr)
		driver().windowEvent(*e, event);
	switch (event.event) {
	case SDL_WINDOWEVENT_CLOSE: {
		PeerUse peer(fRegistry, e->record);
		if (peer)
			peer->deliver_close_request();
		break;
	}
	case SDL_WINDOWEVENT_MOVED:
		// A window manager's own report of a move can be wrong (weston's Xwayland manager
		// reports its frame's top-left as the window's, 6 and 27 pixels off): the window
		// system's answer, where it gives one, is taken over the report.
		if (!follow_origin(*e))
			window_moved(*e, event.data1, event.data2);
		break;
	case SDL_WINDOWEVENT_SHOWN:
		fDesktop.changed = true;
		break;
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST:
		follow_origin(*e);
		focus_changed(*e, event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
		break;
	case SDL_WINDOWEVENT_ENTER:
	case SDL_WINDOWEVENT_LEAVE:
		pointer_crossed();
		break;
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		window_resized(*e, event.data1, event.data2);
		// A window manager's frame can change with the size (a maximized window has none).
		fDesktop.changed = true;
		want_full(*e);
		present(*e);
		if (e->backdrop) {
			e->backdrop = false;
			driver().clearBackdrop(e->window);
		}
		break;
	case SDL_WINDOWEVENT_EXPOSED:
		want_full(*e);
		present(*e);
		break;
	default:
		break;
	}
}

void
SdlBackend::focus_changed(SdlWindow& e, bool active)
{
	// A popup is never the active window: dialogs belong to its owner.
	if (active && e.popupOwner == nullptr) {
		fActive = e.id;
		refresh_clipboard();
	} else if (fActive == e.id) {
		fActive = 0;
	}
	PeerUse peer(fRegistry, e.record);
	if (peer && (active || !focus_stays_with(e, &*peer)))
		peer->deliver_activated(active);
}

// The window system made the window (width, height) SDL window units large. A size it chose
// itself (a window manager that ignores the size hints) bounds the viewport, so that what
// does not fit can be scrolled to.
void
SdlBackend::window_resized(SdlWindow& e, int width, int height)
{
	int scale = e.scale;
	SDL_Point size{std::max(1, width * e.density / scale), std::max(1, height * e.density / scale)};
	for (const SDL_Point& asked : e.asked) {
		if (asked.x == size.x && asked.y == size.y)
			return;
	}
	PeerUse peer(fRegistry, e.record);
	if (peer)
		peer->deliver_resized(size.x, size.y);
}

// The content's top-left is at (x, y) in display pixels: the peer's frame follows.
void
SdlBackend::window_moved(SdlWindow& e, int x, int y)
{
	e.x = x;
	e.y = y;
	int scale = e.scale;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		e.record->screenX = x;
		e.record->screenY = y;
		e.record->display = fDesktop.usable_for({x, y, e.width * scale, e.height * scale});
	}
	if (e.id == fMainWindow)
		follow_screen(e);
	// Rounded towards the top-left, also left of the screen's origin.
	int left = unscale(x, scale);
	int top = unscale(y, scale);
	if (left == e.left && top == e.top)
		return;
	e.left = left;
	e.top = top;
	PeerUse peer(fRegistry, e.record);
	if (peer)
		peer->deliver_moved(left, top);
}

// The main window is at (e.x, e.y): the screen size is that of its display there, at the
// density it is drawn at there (on Wayland SDL has the window's new output by the time it
// tells the move to it); a change fits every viewport anew.
void
SdlBackend::follow_screen(const SdlWindow& e)
{
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(e.window, &w, &h);
	SDL_GetWindowSizeInPixels(e.window, &pw, &ph);
	int density = drawing_density(w, pw);
	int scale = e.scaleFollows ? std::min(density, kMaxScale) : e.scale;
	if (!fDesktop.follow({e.x, e.y, e.width * e.scale, e.height * e.scale}, density, scale))
		return;
	for (auto& [id, other] : fById) {
		PeerUse peer(fRegistry, other->record);
		if (peer)
			peer->deliver_screen_changed();
	}
}

// Where the window system can say where a window is, that is taken over what SDL last reported,
// before a press or a focus change can open a menu: a window manager may move a window
// without saying so. Never with a PeerUse held.
bool
SdlBackend::follow_origin(SdlWindow& e)
{
	int x = 0, y = 0;
	if (e.window == nullptr || !e.visible || e.popupOwner != nullptr ||
		driver().windowOrigin == nullptr || !driver().windowOrigin(e.window, &x, &y))
		return false;
	if (x != e.x || y != e.y)
		window_moved(e, x, y);
	return true;
}

void
SdlBackend::read_frame(SdlWindow& e)
{
	if (e.window == nullptr || !e.visible)
		return;
	Frame f;
	if (driver().frameExtents(e.window, &f)) {
		e.frame = f;
		e.framed = true;
	}
}

// The usable area or a frame may have changed: every window is fitted and kept on it.
void
SdlBackend::refresh_desktop()
{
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
	bool resized = false;
	if (!fDesktop.update(widest, &resized))
		return;
	for (auto& [id, e] : fById) {
		if (!e->framed)
			e->frame = widest;
		if (resized) {
			PeerUse peer(fRegistry, e->record);
			if (peer)
				peer->deliver_screen_changed();
		}
		if (!e->visible)
			continue;
		SDL_Point at = fDesktop.place(*e, e->x, e->y);
		if (at.x != e->x || at.y != e->y)
			SDL_SetWindowPosition(e->window, at.x, at.y);
		// Also where it stays: the display it is on may have changed.
		window_moved(*e, at.x, at.y);
	}
}

} // namespace platform::sdl

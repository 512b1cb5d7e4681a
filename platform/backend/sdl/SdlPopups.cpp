// The SDL backend's popups (open menus in windows of their own), where the driver offers them:
// placed from their owner's place on the screen, the keys and a drag kept with the owner.
#include "SdlBackend.h"
#include "SdlInput.h"

#include <algorithm>

namespace platform::sdl {

bool
SdlBackend::popup_area(WindowPeer* owner, render::IRect* area)
{
	if (!driver().popups || !fWaker.up())
		return false;
	std::lock_guard<std::mutex> lock(fRegistry.mutex);
	PeerRecord* e = fRegistry.find_locked(owner, false);
	if (e == nullptr || !e->onScreen)
		return false;
	int scale = fDesktop.scale();
	const SDL_Rect& s = e->display;
	*area = {unscale(s.x - e->screenX, scale), unscale(s.y - e->screenY, scale),
			 unscale(s.x + s.w - e->screenX, scale) - 1,
			 unscale(s.y + s.h - e->screenY, scale) - 1};
	return !area->empty();
}

// The owner's top-left on the screen plus the popup's place relative to it.
SDL_Point
SdlBackend::popup_position(const SdlWindow& popup)
{
	int scale = fDesktop.scale();
	std::lock_guard<std::mutex> lock(fRegistry.mutex);
	PeerRecord* owner = fRegistry.find_locked(popup.popupOwner, false);
	int x = owner != nullptr ? owner->screenX : 0, y = owner != nullptr ? owner->screenY : 0;
	return {x + popup.left * scale, y + popup.top * scale};
}

// Without a window manager SDL gives the keyboard to every window it shows, a popup's
// too: the keys belong to the window whose menu it is.
void
SdlBackend::popup_shown(SdlWindow& popup, SDL_Window* focusedBefore)
{
	if (focusedBefore == nullptr || focusedBefore == popup.window)
		return;
	SdlWindow* owner = window_by_id(SDL_GetWindowID(focusedBefore));
	if (owner == nullptr)
		return;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		if (fRegistry.peer_locked(owner->record) != popup.popupOwner)
			return;
	}
	SDL_SetWindowInputFocus(focusedBefore);
}

// A window that lost the keyboard to one of its popups (SDL gives it to each window it
// shows where there is no window manager), or has it back already, is still the active one.
bool
SdlBackend::focus_stays_with(const SdlWindow& e, const WindowPeer* peer)
{
	SDL_Window* now = SDL_GetKeyboardFocus();
	if (now == nullptr)
		return false;
	if (now == e.window)
		return true;
	SdlWindow* to = window_by_id(SDL_GetWindowID(now));
	return to != nullptr && to->popupOwner == peer;
}

// A press in a window dragged over one of its popups: the server reports the moves to the
// pressed window, outside its edges, and SDL drops them. The menu follows the pointer all
// the same, from the server's position, at every check of a held press.
void
SdlBackend::follow_popup_drag()
{
	SdlWindow* press = window_by_id(fPointer.pressWindow);
	if (fPointer.buttons == 0 || press == nullptr || press->popupOwner != nullptr ||
		SDL_GetMouseFocus() == press->window) {
		fPointer.dragX = fPointer.dragY = -1;
		return;
	}
	PeerUse peer(fRegistry, press->record);
	if (!peer)
		return;
	bool popup = std::any_of(fById.begin(), fById.end(), [&](const auto& entry) {
		return entry.second->visible && entry.second->popupOwner == &*peer;
	});
	if (!popup)
		return;
	int x = 0, y = 0;
	pointer_in(*press, *peer, &x, &y);
	if (x == fPointer.dragX && y == fPointer.dragY)
		return;
	fPointer.dragX = x;
	fPointer.dragY = y;
	peer->deliver_mouse_moved(x, y, fPointer.buttons);
}

} // namespace platform::sdl

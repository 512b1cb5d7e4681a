// The SDL backend's popups (open menus in windows of their own), which SDL2 offers on X11
// only: override-redirect windows placed from their owner's place on the screen.
#include "SdlEntry.h"
#include "SdlInput.h"

#include <algorithm>

namespace platform::sdl {

// SDL2 makes a popup menu an override-redirect window on X11: no frame, no focus, placed
// exactly where asked. Its Wayland driver has no popups: the kits then draw in the window.
Uint32
SdlBackend::popup_flags() const
{
	return SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
}

bool
SdlBackend::popup_area(WindowPeer* owner, render::IRect* area)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fUp || !fX11)
		return false;
	Entry* e = entry_locked(owner, false);
	if (e == nullptr || !e->onScreen)
		return false;
	int scale = fScale.load();
	const SDL_Rect& s = fPopupScreen;
	*area = {unscale(s.x - e->screenX, scale), unscale(s.y - e->screenY, scale),
			 unscale(s.x + s.w - e->screenX, scale) - 1,
			 unscale(s.y + s.h - e->screenY, scale) - 1};
	return !area->empty();
}

// The owner's top-left on the screen plus the popup's place relative to it.
SDL_Point
SdlBackend::popup_position(const Entry& popup)
{
	int scale = fScale.load();
	std::lock_guard<std::mutex> lock(fMutex);
	Entry* owner = entry_locked(popup.popupOwner, false);
	int x = owner != nullptr ? owner->screenX : 0, y = owner != nullptr ? owner->screenY : 0;
	return {x + popup.left * scale, y + popup.top * scale};
}

// Without a window manager SDL gives the keyboard to every window it shows, a popup's
// too: the keys belong to the window whose menu it is.
void
SdlBackend::popup_shown(Entry& popup, SDL_Window* focusedBefore)
{
	if (focusedBefore == nullptr || focusedBefore == popup.window)
		return;
	Entry* owner = entry_for_id(SDL_GetWindowID(focusedBefore));
	if (owner == nullptr)
		return;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (owner->peer != popup.popupOwner)
			return;
	}
	SDL_SetWindowInputFocus(focusedBefore);
}

// A window that lost the keyboard to one of its popups (SDL gives it to each window it
// shows where there is no window manager), or has it back already, is still the active one.
bool
SdlBackend::focus_stays_with(const Entry& e, const WindowPeer* peer)
{
	SDL_Window* now = SDL_GetKeyboardFocus();
	if (now == nullptr)
		return false;
	if (now == e.window)
		return true;
	Entry* to = entry_for_id(SDL_GetWindowID(now));
	return to != nullptr && to->popupOwner == peer;
}

// A press in a window dragged over one of its popups: the server reports the moves to the
// pressed window, outside its edges, and SDL drops them. The menu follows the pointer all
// the same, from the server's position, at every check of a held press.
void
SdlBackend::follow_popup_drag()
{
	Entry* press = entry_for_id(fPressWindow);
	if (fButtons == 0 || press == nullptr || press->popupOwner != nullptr ||
		SDL_GetMouseFocus() == press->window) {
		fDragX = fDragY = -1;
		return;
	}
	PeerUse peer(*this, *press);
	if (!peer)
		return;
	bool popup = std::any_of(fById.begin(), fById.end(), [&](const auto& entry) {
		return entry.second->visible && entry.second->popupOwner == &*peer;
	});
	if (!popup)
		return;
	int x = 0, y = 0;
	pointer_in(*press, *peer, &x, &y);
	if (x == fDragX && y == fDragY)
		return;
	fDragX = x;
	fDragY = y;
	peer->deliver_mouse_moved(x, y, fButtons);
}

} // namespace platform::sdl

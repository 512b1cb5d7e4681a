// The SDL backend's windows: made, shown, hidden, retitled and resized on the main thread as
// the platform's windows ask, and the window system's events about them.
#include "SdlEntry.h"
#include "SdlX11.h"
#include "WindowIcon.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace platform::sdl {

// Carries out what other threads asked for since the last turn.
void
SdlBackend::apply_requests()
{
	struct Work {
		Entry* entry;
		bool showChanged, wantShown, changed, damaged, raise;
	};
	std::vector<Work> work;
	std::vector<std::unique_ptr<Entry>> gone;
	bool clipboard;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fNotifyPosted = false;
		for (auto it = fEntries.begin(); it != fEntries.end();) {
			Entry& e = **it;
			if (e.peer == nullptr) {
				gone.push_back(std::move(*it));
				it = fEntries.erase(it);
				continue;
			}
			if (e.showChanged || e.changed || e.damaged || e.raise)
				work.push_back({&e, e.showChanged, e.wantShown, e.changed, e.damaged, e.raise});
			e.showChanged = e.changed = e.damaged = e.raise = false;
			++it;
		}
		clipboard = fClipboardToSet;
	}
	for (auto& entry : gone) {
		if (entry->window != nullptr) {
			fById.erase(entry->id);
			SurfaceLock sdl(surfaces());
			entry->canvas.reset();
			SDL_DestroyWindow(entry->window);
		}
	}
	if (clipboard)
		refresh_clipboard();

	unsigned icon = window_icon_generation();
	if (icon != fIcon) {
		fIcon = icon;
		for (auto& [id, entry] : fById)
			apply_icon(*entry);
	}

	for (const Work& w : work) {
		Entry& e = *w.entry;
		if (w.showChanged) {
			if (w.wantShown)
				show(e);
			else
				hide(e);
		}
		if (w.changed)
			change(e);
		if (w.raise && e.window != nullptr)
			SDL_RaiseWindow(e.window);
		// A change may come with damage the window did not report separately.
		if (w.damaged || w.changed)
			e.presentPending = true;
	}
}

bool
SdlBackend::create_window(Entry& e)
{
	PeerUse peer(*this, e);
	if (!peer)
		return false;
	e.title = peer->title();
	e.left = peer->frame_left();
	e.top = peer->frame_top();
	e.programMoves = peer->program_moves();
	e.popupOwner = peer->popup_owner();
	bool resizable = peer->resizable();
	bool modal = peer->modal();
	{
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		e.width = std::max(1, surface.width);
		e.height = std::max(1, surface.height);
	}
	int scale = fScale.load();
	Uint32 flags = SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
	if (fWayland)
		flags |= wayland_window_flags();
	e.frame = fWidestFrame;
	SDL_Point at = place(e, e.left * scale, e.top * scale);
	std::string title = shown_title(e.title);
	if (e.popupOwner != nullptr) {
		flags = SDL_WINDOW_HIDDEN | popup_flags();
		at = popup_position(e);
	}
	// In window units: on Wayland the desktop's density makes them larger than pixels.
	int density = fDensity;
	int width = (e.width * scale + density - 1) / density;
	int height = (e.height * scale + density - 1) / density;
	{
		SurfaceLock sdl(surfaces());
		e.window = SDL_CreateWindow(title.c_str(), at.x, at.y, width, height, flags);
	}
	if (e.window == nullptr) {
		fprintf(stderr, "fieldwarden: cannot open the window \"%s\": %s\n", title.c_str(),
				SDL_GetError());
		return false;
	}
	e.x = at.x;
	e.y = at.y;
	e.asked[e.askedNext++ % e.asked.size()] = {e.width, e.height};
	if (fWayland) {
		// libdecor draws the title with fontconfig on this thread once the window is shown.
		text::finish_lookup();
		fit_wayland_window(e);
		SurfaceLock sdl(surfaces());
		e.canvas = WaylandCanvas::make(e.window);
		if (e.canvas == nullptr) {
			SDL_DestroyWindow(e.window);
			e.window = nullptr;
			return false;
		}
	}
	e.id = SDL_GetWindowID(e.window);
	fById[e.id] = &e;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		e.screenX = at.x;
		e.screenY = at.y;
		e.onScreen = true;
	}
	if (e.popupOwner == nullptr)
		relate(e, modal);
	if (fX11 && !fWatching) {
		x11::watch_desktop(e.window);
		fWatching = true;
	}
	apply_icon(e);
	return true;
}

// A window belongs to the application's main window (the first one shown that belongs to
// no other), so the window manager keeps it above that window; a modal one belongs to the
// window that has the focus, and is modal for it.
void
SdlBackend::relate(Entry& e, bool modal)
{
	Entry* owner = modal && fActive != e.id ? entry_for_id(fActive) : nullptr;
	if (owner == nullptr || !owner->visible)
		owner = entry_for_id(fMainWindow);
	if (owner == nullptr || owner == &e) {
		fMainWindow = e.id;
		e.owner = 0;
		return;
	}
	e.owner = owner->id;
	if (fX11 && !modal)
		x11::set_transient_for(e.window, owner->window);
	else
		SDL_SetWindowModalFor(e.window, owner->window);
}

// A window without a title is shown with the application's name, which its main window
// carries.
std::string
SdlBackend::shown_title(const std::string& title) const
{
	if (!title.empty())
		return title;
	auto it = fById.find(fMainWindow);
	if (it != fById.end() && !it->second->title.empty())
		return it->second->title;
	return program_invocation_short_name;
}

// Where the content goes, in display pixels: (x, y) moved as little as needed to keep the
// whole window, the window manager's frame included, on the usable part of the screen (a
// scaled window, or one the player moved, can reach past its edges). The top and left edges
// win where it does not fit: they hold the title bar and the menus.
SDL_Point
SdlBackend::place(const Entry& e, int x, int y) const
{
	int scale = fScale.load();
	int w = e.width * scale, h = e.height * scale;
	const Frame& f = e.frame;
	x = std::min(x, fUsable.x + fUsable.w - f.right - w);
	y = std::min(y, fUsable.y + fUsable.h - f.bottom - h);
	x = std::max(x, fUsable.x + f.left);
	y = std::max(y, fUsable.y + f.top);
	return {x, y};
}

void
SdlBackend::apply_icon(Entry& e)
{
	if (e.window == nullptr || e.icon == fIcon)
		return;
	e.icon = fIcon;
	WindowIcon icon = window_icon();
	SurfaceLock sdl(surfaces());
	if (icon.argb.empty()) {
		SDL_SetWindowIcon(e.window, nullptr);
		return;
	}
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
		icon.argb.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
	if (surface == nullptr)
		return;
	SDL_SetWindowIcon(e.window, surface);
	SDL_FreeSurface(surface);
}

void
SdlBackend::show(Entry& e)
{
	if (e.window == nullptr && !create_window(e))
		return;
	if (!e.visible) {
		SDL_Window* focused = SDL_GetKeyboardFocus();
		SDL_ShowWindow(e.window);
		e.visible = true;
		if (e.popupOwner != nullptr)
			popup_shown(e, focused);
	}
	e.fullPending = true;
	present(e);
}

void
SdlBackend::hide(Entry& e)
{
	if (e.window != nullptr && e.visible) {
		SDL_HideWindow(e.window);
		e.visible = false;
	}
}

void
SdlBackend::change(Entry& e)
{
	if (e.window == nullptr)
		return; // made with the newest geometry when shown
	std::string title;
	int left, top, width, height;
	unsigned programMoves;
	{
		PeerUse peer(*this, e);
		if (!peer)
			return;
		title = peer->title();
		left = peer->frame_left();
		top = peer->frame_top();
		programMoves = peer->program_moves();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		width = std::max(1, surface.width);
		height = std::max(1, surface.height);
	}
	if (title != e.title) {
		e.title = title;
		SDL_SetWindowTitle(e.window, shown_title(title).c_str());
	}
	// A popup keeps the place it was shown at; an open menu never moves.
	if (e.popupOwner != nullptr)
		return;
	// Only a MoveTo moves the window: otherwise the frame the peer has may be older than
	// where the window system (the player) has put the window since.
	bool moved = programMoves != e.programMoves;
	bool resized = width != e.width || height != e.height;
	e.programMoves = programMoves;
	e.width = width;
	e.height = height;
	int scale = fScale.load();
	if (resized)
		e.asked[e.askedNext++ % e.asked.size()] = {width, height};
	if (resized && fWayland) {
		fit_wayland_window(e);
		e.fullPending = true;
	} else if (resized) {
		SurfaceLock sdl(surfaces());
		SDL_SetWindowSize(e.window, width * scale, height * scale);
		e.fullPending = true;
	}
	// A larger window may now reach past the screen's edge.
	if (moved || resized) {
		SDL_Point at = moved ? place(e, left * scale, top * scale) : place(e, e.x, e.y);
		if (moved || at.x != e.x || at.y != e.y)
			SDL_SetWindowPosition(e.window, at.x, at.y);
		window_moved(e, at.x, at.y);
	}
}

// The window system made the window (width, height) SDL window units large. A size it chose
// itself (a window manager that ignores the size hints) bounds the viewport, so that what
// does not fit can be scrolled to.
void
SdlBackend::window_resized(Entry& e, int width, int height)
{
	int scale = fScale.load();
	SDL_Point size{std::max(1, width * e.density / scale), std::max(1, height * e.density / scale)};
	for (const SDL_Point& asked : e.asked) {
		if (asked.x == size.x && asked.y == size.y)
			return;
	}
	PeerUse peer(*this, e);
	if (peer)
		peer->deliver_resized(size.x, size.y);
}

// The content's top-left is at (x, y) in display pixels: the peer's frame follows.
void
SdlBackend::window_moved(Entry& e, int x, int y)
{
	e.x = x;
	e.y = y;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		e.screenX = x;
		e.screenY = y;
	}
	int scale = fScale.load();
	// Rounded towards the top-left, also left of the screen's origin.
	int left = x >= 0 ? x / scale : -((-x + scale - 1) / scale);
	int top = y >= 0 ? y / scale : -((-y + scale - 1) / scale);
	if (left == e.left && top == e.top)
		return;
	e.left = left;
	e.top = top;
	PeerUse peer(*this, e);
	if (peer)
		peer->deliver_moved(left, top);
}

void
SdlBackend::handle_window_event(const SDL_WindowEvent& event)
{
	Entry* e = entry_for_id(event.windowID);
	if (e == nullptr)
		return;
	if (fWayland)
		wayland_window_event(*e, event);
	switch (event.event) {
	case SDL_WINDOWEVENT_CLOSE: {
		PeerUse peer(*this, *e);
		if (peer)
			peer->deliver_close_request();
		break;
	}
	case SDL_WINDOWEVENT_MOVED:
		window_moved(*e, event.data1, event.data2);
		break;
	case SDL_WINDOWEVENT_SHOWN:
		fDesktopChanged = true;
		break;
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST: {
		bool active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
		// A popup is never the active window: dialogs belong to its owner.
		if (active && e->popupOwner == nullptr) {
			fActive = e->id;
			refresh_clipboard();
		} else if (fActive == e->id) {
			fActive = 0;
		}
		PeerUse peer(*this, *e);
		if (peer && (active || !focus_stays_with(*e, &*peer)))
			peer->deliver_activated(active);
		break;
	}
	case SDL_WINDOWEVENT_ENTER:
	case SDL_WINDOWEVENT_LEAVE:
		pointer_crossed();
		break;
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		window_resized(*e, event.data1, event.data2);
		// A window manager's frame can change with the size (a maximized window has none).
		fDesktopChanged = true;
		e->fullPending = true;
		present(*e);
		break;
	case SDL_WINDOWEVENT_EXPOSED:
		e->fullPending = true;
		present(*e);
		break;
	default:
		break;
	}
}

} // namespace platform::sdl

// The SDL backend's windows: made, shown, hidden, retitled and resized on the main thread as
// the platform's windows ask.
#include "SdlBackend.h"

#include "SdlSurfaces.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace platform::sdl {

namespace {

// SDL2 makes a popup menu an override-redirect window: no frame, no focus, placed exactly
// where asked. Where the driver has no popups the kits draw in the window instead.
constexpr Uint32 kPopupFlags =
	SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;

} // namespace

// What another thread asked of one window since the last turn.
struct SdlBackend::Request {
	PeerRecord* record;
	bool showChanged, wantShown, changed, damaged, raise;
};

// What the backend reads of a peer to make or change its window.
struct SdlBackend::PeerState {
	std::string title;
	int left = 0;
	int top = 0;
	unsigned programMoves = 0;
	int width = 1; // the surface's size
	int height = 1;
	bool resizable = false;
	bool modal = false;
	bool centred = false;
	WindowPeer* popupOwner = nullptr;
};

// Carries out what other threads asked for since the last turn.
void
SdlBackend::apply_requests()
{
	std::vector<Request> work = take_requests();
	bool clipboard;
	{
		std::lock_guard<std::mutex> lock(fClipboard.mutex);
		clipboard = fClipboard.toSet || fClipboard.primaryToSet;
	}
	if (clipboard)
		refresh_clipboard();

	apply_icons();
	for (const Request& request : work)
		carry_out(request);
}

// The requests, taken from the registry; the windows of destroyed peers go.
std::vector<SdlBackend::Request>
SdlBackend::take_requests()
{
	std::vector<Request> work;
	std::vector<std::unique_ptr<PeerRecord>> gone;
	bool follow = false;
	fWaker.taken(Waker::kNotify);
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		auto& records = fRegistry.records;
		for (auto it = records.begin(); it != records.end();) {
			PeerRecord& r = **it;
			if (r.peer == nullptr) {
				gone.push_back(std::move(*it));
				it = records.erase(it);
				continue;
			}
			follow |= r.followsMoves;
			if (r.showChanged || r.changed || r.damaged || r.raise)
				work.push_back({&r, r.showChanged, r.wantShown, r.changed, r.damaged, r.raise});
			r.showChanged = r.changed = r.damaged = r.raise = false;
			++it;
		}
	}
	for (auto& record : gone) {
		auto it = fWindows.find(record.get());
		if (it == fWindows.end())
			continue;
		if (it->second->window != nullptr)
			fById.erase(it->second->id);
		destroy(*it->second);
		fWindows.erase(it);
	}
	select_moves(follow);
	return work;
}

void
SdlBackend::carry_out(const Request& r)
{
	SdlWindow& e = window_for(r.record);
	if (r.showChanged) {
		if (r.wantShown)
			show(e);
		else
			hide(e);
	}
	if (r.changed)
		change(e);
	if (r.raise && e.window != nullptr)
		SDL_RaiseWindow(e.window);
	// A change may come with damage the window did not report separately.
	if (r.damaged || r.changed)
		e.presentPending = true;
}

SdlWindow&
SdlBackend::window_for(PeerRecord* record)
{
	std::unique_ptr<SdlWindow>& window = fWindows[record];
	if (window == nullptr) {
		window = std::make_unique<SdlWindow>();
		window->record = record;
	}
	return *window;
}

SdlWindow*
SdlBackend::window_by_id(Uint32 windowID)
{
	auto it = fById.find(windowID);
	return it != fById.end() ? it->second : nullptr;
}

void
SdlBackend::destroy(SdlWindow& e)
{
	if (e.window == nullptr)
		return;
	{
		std::lock_guard<std::mutex> hold(e.share->mutex);
		close_share(e);
	}
	SurfaceLock sdl(surfaces());
	e.canvas.reset();
	if (auto destroy = driver().destroyWindow)
		destroy(e.window);
	else
		SDL_DestroyWindow(e.window);
	e.window = nullptr;
}

SdlWindow*
SdlBackend::window_of(const WindowPeer* peer)
{
	std::lock_guard<std::mutex> lock(fRegistry.mutex);
	for (auto& [record, window] : fWindows) {
		if (record->peer == peer)
			return window.get();
	}
	return nullptr;
}

bool
SdlBackend::read_peer(const SdlWindow& e, PeerState* state)
{
	PeerUse peer(fRegistry, e.record);
	if (!peer)
		return false;
	state->title = peer->title();
	state->left = peer->frame_left();
	state->top = peer->frame_top();
	state->programMoves = peer->program_moves();
	state->resizable = peer->resizable();
	state->modal = peer->modal();
	state->centred = peer->centred();
	state->popupOwner = peer->popup_owner();
	std::lock_guard<std::mutex> lock(peer->surface_mutex());
	render::Surface surface = peer->surface();
	state->width = std::max(1, surface.width);
	state->height = std::max(1, surface.height);
	return true;
}

bool
SdlBackend::create_window(SdlWindow& e)
{
	PeerState state;
	if (!read_peer(e, &state))
		return false;
	e.title = state.title;
	e.left = state.left;
	e.top = state.top;
	e.programMoves = state.programMoves;
	e.popupOwner = state.popupOwner;
	e.centred = state.centred;
	e.width = state.width;
	e.height = state.height;
	if (!open_window(e, state.resizable))
		return false;
	registered(e, state.modal);
	return true;
}

// Makes the SDL window and what it shows with, where the peer's frame asks for it.
bool
SdlBackend::open_window(SdlWindow& e, bool resizable)
{
	e.scale = fDesktop.scale();
	e.scaleFollows = fDesktop.follows_outputs();
	int scale = e.scale;
	Uint32 flags =
		SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0) | driver().windowFlags;
	e.frame = fDesktop.widest_frame();
	SDL_Point at = place_wish(e, e.left, e.top);
	std::string title = shown_title(e.title);
	if (e.popupOwner != nullptr) {
		flags = SDL_WINDOW_HIDDEN | kPopupFlags;
		if (SdlWindow* owner = window_of(e.popupOwner))
			follow_origin(*owner);
		at = popup_position(e);
	}
	// In window units: on Wayland the desktop's density makes them larger than pixels.
	int density = fDesktop.density();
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
	e.ask_size(e.width, e.height);
	e.canvas = driver().makeCanvas(e, scale);
	scale = e.scale; // the driver's fit may have taken the output's
	if (e.canvas == nullptr) {
		destroy(e);
		return false;
	}
	e.id = SDL_GetWindowID(e.window);
	fById[e.id] = &e;
	std::lock_guard<std::mutex> lock(fRegistry.mutex);
	e.record->share = e.share;
	e.record->screenX = at.x;
	e.record->screenY = at.y;
	e.record->display = fDesktop.usable_for({at.x, at.y, e.width * scale, e.height * scale});
	e.record->onScreen = true;
	return true;
}

// Where a window goes that the program places at (left, top) (window pixels): a window other
// than the main window on the main window's display.
SDL_Point
SdlBackend::place_wish(const SdlWindow& e, int left, int top)
{
	int x = left * e.scale, y = top * e.scale;
	const SdlWindow* main = window_by_id(fMainWindow);
	if (main != nullptr && main != &e && main->visible && e.popupOwner == nullptr) {
		SDL_Point wish = fDesktop.onto_display_of(
			{main->x, main->y, main->width * main->scale, main->height * main->scale}, x, y,
			e.width * e.scale, e.height * e.scale);
		x = wish.x;
		y = wish.y;
	}
	return fDesktop.place(e, x, y);
}

// The new window's owner, the driver's look at it and its icon.
void
SdlBackend::registered(SdlWindow& e, bool modal)
{
	if (e.popupOwner == nullptr)
		relate(e, modal);
	if (driver().windowMade != nullptr)
		driver().windowMade(e.window);
	if (driver().selectMoves != nullptr)
		driver().selectMoves(e.window, fPointer.everyMove);
	apply_icon(e);
}

// A window belongs to the application's main window (the first one shown that belongs to
// no other), so the window manager keeps it above that window; a modal one belongs to the
// window that has the focus, and is modal for it.
void
SdlBackend::relate(SdlWindow& e, bool modal)
{
	SdlWindow* owner = modal && fActive != e.id ? window_by_id(fActive) : nullptr;
	if (owner == nullptr || !owner->visible)
		owner = window_by_id(fMainWindow);
	if (owner == nullptr || owner == &e) {
		fMainWindow = e.id;
		e.owner = 0;
		if (driver().setMain != nullptr)
			driver().setMain(e.window);
		return;
	}
	e.owner = owner->id;
	driver().setOwner(e.window, owner->window, modal);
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

void
SdlBackend::show(SdlWindow& e)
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
	want_full(e);
	present(e);
}

// The next present shows the whole window; no window thread puts in it before.
void
SdlBackend::want_full(SdlWindow& e)
{
	e.fullPending = true;
	std::lock_guard<std::mutex> hold(e.share->mutex);
	e.share->canvas = nullptr;
}

void
SdlBackend::hide(SdlWindow& e)
{
	if (e.window != nullptr && e.visible) {
		{
			std::lock_guard<std::mutex> hold(e.share->mutex);
			e.share->canvas = nullptr;
		}
		SDL_HideWindow(e.window);
		e.visible = false;
	}
}

void
SdlBackend::change(SdlWindow& e)
{
	if (e.window == nullptr)
		return; // made with the newest geometry when shown
	PeerState state;
	if (!read_peer(e, &state))
		return;
	if (state.title != e.title) {
		e.title = state.title;
		SDL_SetWindowTitle(e.window, shown_title(state.title).c_str());
	}
	// A popup keeps the place it was shown at; an open menu never moves.
	if (e.popupOwner == nullptr)
		refit(e, state);
}

// Only a MoveTo moves the window: otherwise the frame the peer has may be older than where
// the window system (the player) has put the window since.
void
SdlBackend::refit(SdlWindow& e, const PeerState& state)
{
	bool moved = state.programMoves != e.programMoves;
	bool resized = state.width != e.width || state.height != e.height;
	e.programMoves = state.programMoves;
	e.width = state.width;
	e.height = state.height;
	int scale = e.scale;
	// A larger window may now reach past the screen's edge: it goes where it fits before
	// it takes the size, so that it is never seen at the new size in the old place.
	if (moved || resized) {
		SDL_Point at = moved ? place_wish(e, state.left, state.top) : fDesktop.place(e, e.x, e.y);
		if (moved || at.x != e.x || at.y != e.y)
			SDL_SetWindowPosition(e.window, at.x, at.y);
		window_moved(e, at.x, at.y);
	}
	if (resized) {
		e.ask_size(e.width, e.height);
		want_full(e);
		set_backdrop(e, scale);
		driver().fit(e, scale);
	}
}

// The window's new picture, handed to the window system to show from the moment it takes
// the new size: the peer's front has that size already.
void
SdlBackend::set_backdrop(SdlWindow& e, int scale)
{
	if (driver().setBackdrop == nullptr)
		return;
	PeerUse peer(fRegistry, e.record);
	if (!peer)
		return;
	std::lock_guard<std::mutex> lock(peer->surface_mutex());
	render::Surface surface = peer->surface();
	if (surface.width == e.width && surface.height == e.height)
		e.backdrop = driver().setBackdrop(e.window, surface, scale) || e.backdrop;
}

} // namespace platform::sdl

// The SDL backend's windows: made, shown, hidden, retitled and resized on the main thread as
// the platform's windows ask, and the window system's events about them.
#include "SdlEntry.h"
#include "WindowIcon.h"

#include <algorithm>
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
	bool resizable = peer->resizable();
	{
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		e.width = std::max(1, surface.width);
		e.height = std::max(1, surface.height);
	}
	int scale = fScale.load();
	Uint32 flags = SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
	SDL_Point at = place(e);
	{
		SurfaceLock sdl(surfaces());
		e.window =
			SDL_CreateWindow(e.title.c_str(), at.x, at.y, e.width * scale, e.height * scale, flags);
	}
	if (e.window == nullptr) {
		fprintf(stderr, "fieldwarden: cannot open the window \"%s\": %s\n", e.title.c_str(),
				SDL_GetError());
		return false;
	}
	e.id = SDL_GetWindowID(e.window);
	fById[e.id] = &e;
	apply_icon(e);
	return true;
}

// The frame's position in display pixels, moved as little as needed to keep the whole
// window on the usable part of the screen (a scaled window can reach past its edge).
SDL_Point
SdlBackend::place(const Entry& e) const
{
	int scale = fScale.load();
	int x = e.left * scale, y = e.top * scale;
	int w = e.width * scale, h = e.height * scale;
	x = std::max(fUsable.x, std::min(x, fUsable.x + fUsable.w - w));
	y = std::max(fUsable.y, std::min(y, fUsable.y + fUsable.h - h));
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
		SDL_ShowWindow(e.window);
		e.visible = true;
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
	{
		PeerUse peer(*this, e);
		if (!peer)
			return;
		title = peer->title();
		left = peer->frame_left();
		top = peer->frame_top();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		width = std::max(1, surface.width);
		height = std::max(1, surface.height);
	}
	if (title != e.title) {
		e.title = title;
		SDL_SetWindowTitle(e.window, title.c_str());
	}
	bool moved = left != e.left || top != e.top;
	bool resized = width != e.width || height != e.height;
	e.left = left;
	e.top = top;
	e.width = width;
	e.height = height;
	if (resized) {
		int scale = fScale.load();
		SurfaceLock sdl(surfaces());
		SDL_SetWindowSize(e.window, width * scale, height * scale);
		e.fullPending = true;
	}
	// A larger window may now reach past the screen's edge.
	if (moved || resized) {
		SDL_Point at = place(e);
		SDL_SetWindowPosition(e.window, at.x, at.y);
	}
}

void
SdlBackend::handle_window_event(const SDL_WindowEvent& event)
{
	Entry* e = entry_for_id(event.windowID);
	if (e == nullptr)
		return;
	switch (event.event) {
	case SDL_WINDOWEVENT_CLOSE: {
		PeerUse peer(*this, *e);
		if (peer)
			peer->deliver_close_request();
		break;
	}
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST: {
		bool active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
		if (active)
			refresh_clipboard();
		PeerUse peer(*this, *e);
		if (peer)
			peer->deliver_activated(active);
		break;
	}
	case SDL_WINDOWEVENT_ENTER:
	case SDL_WINDOWEVENT_LEAVE:
		pointer_crossed();
		break;
	case SDL_WINDOWEVENT_EXPOSED:
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		e->fullPending = true;
		present(*e);
		break;
	default:
		break;
	}
}

} // namespace platform::sdl

// The SDL2 display backend: real windows, their input and presenting, on the main thread.
#include "SdlBackend.h"

#include "DisplayScale.h"
#include "SdlEntry.h"
#include "SdlInput.h"
#include "WindowIcon.h"

#include "../font/Text.h"

#include <InterfaceDefs.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {

namespace sdl {

namespace {

// SDL calls that make, blit or free surfaces (a window's own included) hold this: text is
// rendered into SDL surfaces on window threads (see Text.h).
using SurfaceLock = std::lock_guard<std::mutex>;
std::mutex&
surfaces()
{
	return text::sdl_surface_mutex();
}

constexpr int kWheelStep = 48; // three cells of the board per notch
constexpr int kArrowStep = 16;

// The backend between init() and shutdown(), for icon_changed().
std::atomic<SdlBackend*> gRunning{nullptr};

} // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend()
{
	SdlBackend* self = this;
	gRunning.compare_exchange_strong(self, nullptr);
}

bool
SdlBackend::on_main_thread() const
{
	return std::this_thread::get_id() == fMainThread;
}

// An error about a request on a window that has just gone arrives on its own, often only at
// the last XSync when the display closes, and Xlib's default handler ends the process with
// status 1 for it. Seen: BadWindow for the ClientMessage that SDL_PushEvent sends from
// another thread to wake the event wait, racing the destruction of that very window. No
// such error is worth ending a game for.
static int
ignore_x_error(Display* /*display*/, XErrorEvent* /*error*/)
{
	return 0;
}

bool
SdlBackend::init()
{
	fMainThread = std::this_thread::get_id();

	// The plain shared-memory framebuffer: with OpenGL presenting, SDL re-creates the X
	// window and a large window costs four times the memory.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	// Without a window manager a captured release is reported in the wrong window.
	SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
	// Otherwise the first click on an inactive window is dropped.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	// A windowed game: leave the compositor and the screensaver alone.
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	// Ctrl+C and SIGTERM end the process as usual; the kits have no use for SDL_QUIT.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

	// Before SDL_Init: SDL chains its own handler to this one and puts it back before it
	// closes the display, where the last errors show up.
	XSetErrorHandler(ignore_x_error);
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		fprintf(stderr, "fieldwarden: SDL: %s\n", SDL_GetError());
		return false;
	}
	Uint32 type = SDL_RegisterEvents(1);
	if (type == Uint32(-1)) {
		fprintf(stderr, "fieldwarden: SDL: %s\n", SDL_GetError());
		SDL_Quit();
		return false;
	}

	int scale = choose_scale();
	SDL_Rect usable{0, 0, 1920, 1080};
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
		SDL_GetDisplayBounds(0, &usable);
	fScale = scale;
	fUsable = usable;
	fScreenW = std::max(1, usable.w / scale);
	fScreenH = std::max(1, usable.h / scale);
	SDL_DisplayMode mode;
	if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
		fFrame = std::chrono::microseconds(1000000 / mode.refresh_rate);
	SDL_StartTextInput();

	std::lock_guard<std::mutex> lock(fMutex);
	fEventType = type;
	fUp = true;
	// Windows may have asked for things before the display was there.
	post_locked(kNotifyEvent);
	gRunning = this;
	return true;
}

void
SdlBackend::shutdown()
{
	gRunning = nullptr;
	// Every entry goes, destroyed windows' and live ones' alike: fById points into them,
	// and a window that is destroyed later finds no entry and is left alone.
	std::vector<std::unique_ptr<Entry>> entries;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!fUp)
			return;
		fUp = false;
		fWakePosted = false;
		fNotifyPosted = false;
		entries.swap(fEntries);
	}
	fById.clear();
	SurfaceLock sdl(surfaces());
	for (auto& entry : entries) {
		if (entry->window != nullptr)
			SDL_DestroyWindow(entry->window);
	}
	entries.clear();
	SDL_Quit();
}

int
SdlBackend::screen_width()
{
	return fScreenW.load();
}

int
SdlBackend::screen_height()
{
	return fScreenH.load();
}

SdlBackend::Entry*
SdlBackend::entry_locked(WindowPeer* peer, bool create)
{
	for (auto& entry : fEntries) {
		if (entry->peer == peer)
			return entry.get();
	}
	if (!create)
		return nullptr;
	fEntries.push_back(std::make_unique<Entry>());
	fEntries.back()->peer = peer;
	return fEntries.back().get();
}

void
SdlBackend::post_locked(Sint32 code)
{
	if (!fUp)
		return;
	bool& posted = code == kWakeEvent ? fWakePosted : fNotifyPosted;
	if (posted)
		return;
	SDL_Event event{};
	event.type = fEventType;
	event.user.code = code;
	// A full queue keeps the main thread busy anyway; it will look again.
	posted = SDL_PushEvent(&event) == 1;
}

// Only window_shown() makes an entry: everything else about a window that was never
// shown (or is already destroyed) is read afresh when it is shown.
template <typename Mark>
void
SdlBackend::notify(WindowPeer* peer, bool create, Mark mark)
{
	if (peer == nullptr)
		return;
	std::lock_guard<std::mutex> lock(fMutex);
	Entry* entry = entry_locked(peer, create);
	if (entry == nullptr)
		return;
	mark(*entry);
	post_locked(kNotifyEvent);
}

void
SdlBackend::window_shown(WindowPeer* peer)
{
	notify(peer, true, [](Entry& e) {
		e.wantShown = true;
		e.showChanged = true;
	});
}

void
SdlBackend::window_hidden(WindowPeer* peer)
{
	notify(peer, false, [](Entry& e) {
		e.wantShown = false;
		e.showChanged = true;
	});
}

void
SdlBackend::window_changed(WindowPeer* peer)
{
	notify(peer, false, [](Entry& e) { e.changed = true; });
}

void
SdlBackend::window_damaged(WindowPeer* peer)
{
	notify(peer, false, [](Entry& e) { e.damaged = true; });
}

void
SdlBackend::window_activate(WindowPeer* peer)
{
	notify(peer, false, [](Entry& e) { e.raise = true; });
}

void
SdlBackend::window_destroyed(WindowPeer* peer)
{
	std::unique_lock<std::mutex> lock(fMutex);
	Entry* entry = entry_locked(peer, false);
	if (entry == nullptr)
		return;
	// The main thread destroys the SDL window and drops the entry on its next turn.
	entry->peer = nullptr;
	post_locked(kNotifyEvent);
	if (!on_main_thread())
		fIdle.wait(lock, [&] { return fBusy != peer; });
}

void
SdlBackend::wake()
{
	std::lock_guard<std::mutex> lock(fMutex);
	post_locked(kWakeEvent);
}

void
SdlBackend::icon_changed()
{
	if (SdlBackend* backend = gRunning.load()) {
		std::lock_guard<std::mutex> lock(backend->fMutex);
		backend->post_locked(kNotifyEvent);
	}
}

std::string
SdlBackend::clipboard_text()
{
	if (on_main_thread())
		refresh_clipboard();
	std::lock_guard<std::mutex> lock(fMutex);
	return fClipboard;
}

void
SdlBackend::set_clipboard_text(const std::string& text)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fClipboard = text;
	fClipboardToSet = true;
	post_locked(kNotifyEvent);
}

void
SdlBackend::refresh_clipboard()
{
	std::string toSet;
	bool set = false;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!fUp)
			return;
		set = fClipboardToSet;
		fClipboardToSet = false;
		toSet = fClipboard;
	}
	if (set) {
		SDL_SetClipboardText(toSet.c_str());
		return;
	}
	std::string text;
	if (SDL_HasClipboardText()) {
		char* got = SDL_GetClipboardText();
		if (got != nullptr)
			text = got;
		SDL_free(got);
	}
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fClipboardToSet)
		fClipboard = text;
}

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
			// The window was made larger than its contents (by a window manager).
			SDL_FillRect(target, nullptr, 0);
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

void
SdlBackend::pump(int64_t timeoutUs)
{
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!fUp)
			return;
	}
	// Beyond a day counts as forever, so the deadline's arithmetic cannot overflow.
	constexpr int64_t kDayUs = 86400LL * 1000000;
	Clock::time_point deadline = timeoutUs < 0 || timeoutUs > kDayUs
									 ? Clock::time_point::max()
									 : Clock::now() + std::chrono::microseconds(timeoutUs);
	for (;;) {
		apply_requests();
		present_due();
		if (Clock::now() >= fReconcileAt)
			reconcile_buttons();
		Clock::time_point until = std::min({deadline, next_present(), fReconcileAt});
		int waitMs = -1;
		if (until != Clock::time_point::max()) {
			auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
			waitMs = int(std::clamp<int64_t>(left.count(), 0, 1000000));
		}
		SDL_Event event;
		bool got = waitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, waitMs);
		bool back = false;
		if (got) {
			do
				back |= handle(event);
			while (SDL_PollEvent(&event));
			flush_motion();
			flush_key();
		}
		if (back) {
			apply_requests();
			present_due();
			return;
		}
		if (Clock::now() >= deadline)
			return;
	}
}

SdlBackend::Entry*
SdlBackend::entry_for_id(Uint32 windowID)
{
	auto it = fById.find(windowID);
	return it != fById.end() ? it->second : nullptr;
}

bool
SdlBackend::handle(const SDL_Event& event)
{
	if (event.type == SDL_MOUSEMOTION) {
		// Consecutive moves in one batch become one; order with presses is kept.
		if (fMotionPending && fMotion.windowID != event.motion.windowID)
			flush_motion();
		fMotionPending = true;
		fMotion = {event.motion.windowID, event.motion.x, event.motion.y};
		return true;
	}
	flush_motion();
	if (event.type != SDL_TEXTINPUT)
		flush_key();
	if (event.type == fEventType) {
		if (event.user.code != kWakeEvent)
			return false;
		std::lock_guard<std::mutex> lock(fMutex);
		fWakePosted = false;
		return true;
	}
	switch (event.type) {
	case SDL_WINDOWEVENT:
		handle_window_event(event.window);
		return true;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		handle_button(event.button);
		return true;
	case SDL_MOUSEWHEEL:
		handle_wheel(event.wheel);
		return true;
	case SDL_KEYDOWN:
		handle_key(event.key);
		return true;
	case SDL_TEXTINPUT:
		handle_text(event.text);
		return true;
	case SDL_CLIPBOARDUPDATE:
		refresh_clipboard();
		return false;
	default:
		return false;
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

void
SdlBackend::handle_wheel(const SDL_MouseWheelEvent& event)
{
	Entry* e = entry_for_id(event.windowID);
	if (e == nullptr)
		return;
	int sideways = event.x, down = -event.y;
	if (event.direction == SDL_MOUSEWHEEL_FLIPPED) {
		sideways = -sideways;
		down = -down;
	}
	if ((SDL_GetModState() & KMOD_SHIFT) && sideways == 0) {
		sideways = down;
		down = 0;
	}
	if (sideways == 0 && down == 0)
		return;
	PeerUse peer(*this, *e);
	if (peer)
		scroll_by(*e, *peer, sideways * kWheelStep, down * kWheelStep);
}

void
SdlBackend::scroll_by(Entry& e, WindowPeer& peer, int dx, int dy)
{
	int x = peer.viewport_x(), y = peer.viewport_y();
	// Wheel notches come faster than the window thread moves the viewport: count from
	// the last request while the window has not carried it out.
	if (x == e.askedFromX && y == e.askedFromY) {
		x = e.askedX;
		y = e.askedY;
	}
	scroll_to(e, peer, x + dx, y + dy);
}

void
SdlBackend::scroll_to(Entry& e, WindowPeer& peer, int x, int y)
{
	int maxX = std::max(0, peer.content_width() - e.width);
	int maxY = std::max(0, peer.content_height() - e.height);
	x = std::clamp(x, 0, maxX);
	y = std::clamp(y, 0, maxY);
	int fromX = peer.viewport_x(), fromY = peer.viewport_y();
	if (x == fromX && y == fromY)
		return;
	e.askedFromX = fromX;
	e.askedFromY = fromY;
	e.askedX = x;
	e.askedY = y;
	peer.scroll_to(x, y);
}

bool
SdlBackend::scroll_key(Entry& e, WindowPeer& peer, SDL_Keycode key, uint32_t modifiers)
{
	if (modifiers & (B_COMMAND_KEY | B_OPTION_KEY))
		return false;
	int maxX = peer.content_width() - e.width;
	int maxY = peer.content_height() - e.height;
	if (maxX <= 0 && maxY <= 0)
		return false;
	bool shift = modifiers & B_SHIFT_KEY;
	int pageX = std::max(kArrowStep, e.width - kArrowStep);
	int pageY = std::max(kArrowStep, e.height - kArrowStep);
	switch (key) {
	case SDLK_LEFT:
	case SDLK_RIGHT:
	case SDLK_UP:
	case SDLK_DOWN:
		if (shift)
			return false;
		scroll_by(e, peer,
				  key == SDLK_LEFT    ? -kArrowStep
				  : key == SDLK_RIGHT ? kArrowStep
									  : 0,
				  key == SDLK_UP     ? -kArrowStep
				  : key == SDLK_DOWN ? kArrowStep
									 : 0);
		return true;
	case SDLK_PAGEUP:
	case SDLK_PAGEDOWN: {
		int step = key == SDLK_PAGEUP ? -1 : 1;
		if (shift)
			scroll_by(e, peer, step * pageX, 0);
		else
			scroll_by(e, peer, 0, step * pageY);
		return true;
	}
	case SDLK_HOME:
	case SDLK_END: {
		bool end = key == SDLK_END;
		if (shift)
			scroll_to(e, peer, end ? maxX : 0, peer.viewport_y());
		else
			scroll_to(e, peer, peer.viewport_x(), end ? maxY : 0);
		return true;
	}
	default:
		return false;
	}
}

void
SdlBackend::handle_key(const SDL_KeyboardEvent& event)
{
	Entry* e = entry_for_id(event.windowID);
	if (e == nullptr)
		return;
	SDL_Keycode key = event.keysym.sym;
	uint32_t modifiers = kit_modifiers(event.keysym.mod);
	char special = special_key(key);
	if (special != 0) {
		PeerUse peer(*this, *e);
		if (!peer || scroll_key(*e, *peer, key, modifiers))
			return;
		char bytes[2] = {special, '\0'};
		peer->deliver_key_down(bytes, modifiers, int32_t(event.keysym.scancode));
		return;
	}
	if ((modifiers & B_COMMAND_KEY) && key >= 32 && key < 127) {
		// Held until the text event that may follow it is seen (see handle_text).
		fKeyPending = true;
		fKey = {event.windowID, char(key), modifiers, int32_t(event.keysym.scancode)};
	}
	// Any other key's text comes as SDL_TEXTINPUT.
}

void
SdlBackend::flush_key()
{
	if (!fKeyPending)
		return;
	fKeyPending = false;
	Entry* e = entry_for_id(fKey.windowID);
	if (e == nullptr)
		return;
	// Before a shortcut such as paste reads the clipboard on the window's thread.
	refresh_clipboard();
	PeerUse peer(*this, *e);
	if (!peer)
		return;
	char bytes[2] = {fKey.key, '\0'};
	peer->deliver_key_down(bytes, fKey.modifiers, fKey.rawKey);
}

void
SdlBackend::handle_text(const SDL_TextInputEvent& event)
{
	if (fKeyPending) {
		fKeyPending = false;
		// Alt+N also arrives as the text "n": one key, delivered once, as a shortcut.
		// A different text is a character composed with AltGr (right Alt on many
		// layouts): that is typing.
		const char* text = event.text;
		if (text[0] != '\0' && text[1] == '\0' && std::tolower(uchar(text[0])) == fKey.key) {
			fKeyPending = true;
			flush_key();
			return;
		}
	}
	Entry* e = entry_for_id(event.windowID);
	if (e == nullptr)
		return;
	PeerUse peer(*this, *e);
	if (!peer)
		return;
	uint32_t modifiers =
		kit_modifiers(SDL_GetModState()) & ~uint32_t(B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	peer->deliver_key_down(event.text, modifiers, 0);
}

} // namespace sdl

Backend*
make_sdl_backend()
{
	return new sdl::SdlBackend();
}

} // namespace platform

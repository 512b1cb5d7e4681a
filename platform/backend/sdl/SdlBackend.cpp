// The SDL2 display backend: start and end, the main thread's event loop, the clipboard.
#include "SdlBackend.h"

#include "DisplayScale.h"
#include "SdlEntry.h"
#include "SdlInput.h"
#include "SdlWayland.h"
#include "StartEnvironment.h"
#include "WindowIcon.h"
#include "X11Clipboard.h"

#include "../font/Text.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

namespace platform {

namespace sdl {

namespace {

// More of the clipboard than a text field ever takes, even after the control characters
// that it drops.
constexpr size_t kMaxClipboardBytes = 64 << 10;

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
	prepare_start_environment();
	// The faces are found while SDL starts the display.
	text::start_lookup();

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

	const char* driver = SDL_GetCurrentVideoDriver();
	bool x11 = driver != nullptr && strcmp(driver, "x11") == 0;
	fWayland = driver != nullptr && strcmp(driver, "wayland") == 0;
	fGlobalButtons = !fWayland;
	int desktop = fWayland ? wayland_desktop_scale() : 0;
	fDensity = std::max(1, desktop);
	int scale = choose_scale(desktop);
	SDL_Rect usable{0, 0, 1920, 1080};
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
		SDL_GetDisplayBounds(0, &usable);
	fScale = scale;
	fUsable = usable;
	if (fWayland)
		fWidestFrame = kWaylandFrame;
	const Frame& frame = fWidestFrame;
	fScreenW = std::max(1, (usable.w - frame.left - frame.right) * fDensity / scale);
	fScreenH = std::max(1, (usable.h - frame.top - frame.bottom) * fDensity / scale);
	SDL_DisplayMode mode;
	if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
		fFrame = std::chrono::microseconds(1000000 / mode.refresh_rate);
	SDL_StartTextInput();

	std::lock_guard<std::mutex> lock(fMutex);
	fEventType = type;
	fX11 = x11;
	fPopupScreen = usable;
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
		entry->canvas.reset();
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
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!fX11 || fClipboardToSet || on_main_thread())
			return fClipboard;
	}
	// On X11 the paste reads the clipboard itself, on this thread's own connection, while
	// the main thread goes on answering for SDL's selection.
	if (std::optional<std::string> text = read_x11_clipboard(kMaxClipboardBytes))
		return *text;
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
	// SDL would fetch the whole selection here, at every key and focus change.
	if (fX11)
		return;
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
		if (Clock::now() >= fReconcileAt) {
			reconcile_buttons();
			follow_popup_drag();
		}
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
		if (fDesktopChanged)
			refresh_desktop();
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
	case SDL_SYSWMEVENT: // only those that change the usable area or a frame get here
	case SDL_DISPLAYEVENT:
		fDesktopChanged = true;
		return false;
	default:
		return false;
	}
}

} // namespace sdl

Backend*
make_sdl_backend()
{
	return new sdl::SdlBackend();
}

} // namespace platform

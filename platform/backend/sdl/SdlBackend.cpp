// The SDL2 display backend: start and end, and what other threads ask of the main thread.
#include "SdlBackend.h"

#include "DisplayScale.h"
#include "StartEnvironment.h"

#include "../font/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace platform {

namespace sdl {

namespace {

// Whether SDL_VIDEODRIVER (a name, or names separated by commas) names `driver`.
bool
asked_for(const char* driver)
{
	const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
	size_t length = strlen(driver);
	for (const char* p = asked; p != nullptr && *p != '\0';) {
		const char* end = strchrnul(p, ',');
		if (size_t(end - p) == length && strncasecmp(p, driver, length) == 0)
			return true;
		p = *end == ',' ? end + 1 : end;
	}
	return false;
}

// Where neither display variable leads to a server, SDL falls back to a driver that shows
// nothing, and the game would run on unseen: this says why there is no window instead.
void
report_no_display()
{
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	bool hasX11 = x11 != nullptr && x11[0] != '\0';
	bool hasWayland = wayland != nullptr && wayland[0] != '\0';
	if (!hasX11 && !hasWayland) {
		fprintf(stderr, "fieldwarden: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
		return;
	}
	std::string why;
	if (hasX11)
		why = std::string("no X server answers at DISPLAY=\"") + x11 + "\"";
	if (hasWayland) {
		why += hasX11 ? ", " : "";
		why += std::string("no Wayland compositor at WAYLAND_DISPLAY=\"") + wayland + "\"";
	}
	fprintf(stderr, "fieldwarden: no display: %s\n", why.c_str());
}

} // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() = default;

bool
SdlBackend::on_main_thread() const
{
	return std::this_thread::get_id() == fMainThread;
}

// The hints, then SDL_Init.
bool
SdlBackend::start_sdl()
{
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

	prepare_drivers();
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		fprintf(stderr, "fieldwarden: SDL: %s\n", SDL_GetError());
		return false;
	}
	return true;
}

bool
SdlBackend::init()
{
	fMainThread = std::this_thread::get_id();
	prepare_start_environment();
	// The faces are found while SDL starts the display.
	text::start_lookup();
	if (!start_sdl())
		return false;
	Uint32 type = SDL_RegisterEvents(1);
	if (type == Uint32(-1)) {
		fprintf(stderr, "fieldwarden: SDL: %s\n", SDL_GetError());
		SDL_Quit();
		return false;
	}

	const Driver& driver = current_driver();
	if (driver.screenless && !asked_for(SDL_GetCurrentVideoDriver())) {
		report_no_display();
		SDL_Quit();
		return false;
	}
	int output = driver.outputScale != nullptr ? driver.outputScale() : 0;
	int desktop = driver.desktopScale != nullptr ? driver.desktopScale() : 0;
	bool fromOutputs = false;
	int scale = choose_scale(desktop, output, &fromOutputs);
	fDesktop.start(driver, scale, std::max(1, output), fromOutputs);
	SDL_DisplayMode mode;
	if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
		fFrame = std::chrono::microseconds(1000000 / mode.refresh_rate);
	SDL_StartTextInput();

	fDriver = &driver;
	// Where the driver gives its connection, the main thread polls it beside the wakes' fd.
	fWaker.start(type, driver.eventFd != nullptr);
	// Windows may have asked for things before the display was there.
	fWaker.post(Waker::kNotify);
	return true;
}

void
SdlBackend::shutdown()
{
	if (!fWaker.stop())
		return;
	// Every record goes, destroyed windows' and live ones' alike: a window that is
	// destroyed later finds no record and is left alone.
	std::vector<std::unique_ptr<PeerRecord>> records;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		records.swap(fRegistry.records);
	}
	fById.clear();
	for (auto& [record, window] : fWindows)
		destroy(*window);
	fWindows.clear();
	records.clear();
	SDL_Quit();
}

int
SdlBackend::screen_width()
{
	return fDesktop.screen_width();
}

int
SdlBackend::screen_height()
{
	return fDesktop.screen_height();
}

// Only window_shown() makes a record: everything else about a window that was never
// shown (or is already destroyed) is read afresh when it is shown.
template <typename Mark>
void
SdlBackend::notify(WindowPeer* peer, bool create, Mark mark)
{
	if (peer == nullptr)
		return;
	std::lock_guard<std::mutex> lock(fRegistry.mutex);
	PeerRecord* record = fRegistry.find_locked(peer, create);
	if (record == nullptr)
		return;
	mark(*record);
	fWaker.post(Waker::kNotify);
}

void
SdlBackend::window_shown(WindowPeer* peer)
{
	notify(peer, true, [](PeerRecord& r) {
		r.wantShown = true;
		r.showChanged = true;
	});
}

void
SdlBackend::window_hidden(WindowPeer* peer)
{
	notify(peer, false, [](PeerRecord& r) {
		r.wantShown = false;
		r.showChanged = true;
	});
}

void
SdlBackend::window_changed(WindowPeer* peer)
{
	notify(peer, false, [](PeerRecord& r) { r.changed = true; });
}

// A window thread letting its window go presents small damage itself where it can, so that
// a clock's tick wakes no other thread.
void
SdlBackend::window_damaged(WindowPeer* peer)
{
	if (peer != nullptr && !on_main_thread() && present_here(peer))
		return;
	notify(peer, false, [](PeerRecord& r) { r.damaged = true; });
}

void
SdlBackend::window_activate(WindowPeer* peer)
{
	notify(peer, false, [](PeerRecord& r) { r.raise = true; });
}

void
SdlBackend::follow_moves(WindowPeer* peer, bool follow)
{
	notify(peer, false, [follow](PeerRecord& r) { r.followsMoves = follow; });
}

void
SdlBackend::window_destroyed(WindowPeer* peer)
{
	std::unique_lock<std::mutex> lock(fRegistry.mutex);
	PeerRecord* record = fRegistry.find_locked(peer, false);
	if (record == nullptr)
		return;
	// The main thread destroys the SDL window and drops the record on its next turn.
	record->peer = nullptr;
	fWaker.post(Waker::kNotify);
	if (!on_main_thread())
		fRegistry.idle.wait(lock, [&] { return fRegistry.busy != peer; });
}

void
SdlBackend::wake()
{
	fWaker.post(Waker::kWake);
}

void
SdlBackend::show_notice(const std::string& text)
{
	// SDL's message box draws with the window system's own fonts, not ours.
	if (driver().messageBoxes)
		SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Fieldwarden", text.c_str(), nullptr);
}

} // namespace sdl

Backend*
make_sdl_backend()
{
	return new sdl::SdlBackend();
}

} // namespace platform

// The SDL2 display backend: real windows, their input and presenting, on the main thread.
#pragma once

#include "../Backend.h"

#include "Desktop.h"
#include "Driver.h"
#include "SdlWindow.h"
#include "Tracking.h"
#include "Waker.h"
#include "WindowRegistry.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

// Every SDL call happens on the main thread (the one that calls init() and pump()).
// Other threads only record what they want in the registry and wake the main thread; none
// of this ever takes a window's lock. What differs between window systems is the driver's
// table (Driver.h).
//
// Scrolling a window larger than the screen:
//   mouse wheel                 up and down; with Shift, or a horizontal wheel, sideways
//   arrow keys                  16 pixels
//   Page Up / Page Down         a viewport's height less 16 (with Shift: sideways)
//   Home / End                  to the top / bottom (with Shift: left / right edge)
// These keys scroll only when the window does not fit on the screen and no Ctrl or Alt
// is held; otherwise they reach the window as keys. Shift+arrows always do.
class SdlBackend final : public Backend {
public:
	SdlBackend();
	~SdlBackend() override;

	const char* name() const override { return "sdl"; }
	bool init() override;
	void shutdown() override;
	int screen_width() override;
	int screen_height() override;

	void window_shown(WindowPeer* peer) override;
	void window_hidden(WindowPeer* peer) override;
	void window_changed(WindowPeer* peer) override;
	void window_damaged(WindowPeer* peer) override;
	void window_activate(WindowPeer* peer) override;
	// Waits (off the main thread) until the main thread is done with the peer, if it is
	// using it right now. That use only posts messages and takes the surface mutex, so
	// the caller must hold neither the platform's scheduling mutex nor the surface mutex.
	void window_destroyed(WindowPeer* peer) override;
	void follow_moves(WindowPeer* peer, bool follow) override;
	bool popup_area(WindowPeer* owner, render::IRect* area) override;

	void pump(int64_t timeoutUs) override;
	void wake() override;

	// The clipboard is read on the main thread; other threads get the copy taken when a
	// window was last activated, the clipboard changed or a Ctrl/Alt key went down.
	std::string clipboard_text() override;
	void set_clipboard_text(const std::string& text) override;
	// Read by the driver itself where it can (X11), else the process's own copy; set through
	// SDL on the main thread, which then answers other programs for it.
	std::string primary_text() override;
	void set_primary_text(const std::string& text) override;

	void set_icon(const uint32_t* argb, int width, int height) override;
	void show_notice(const std::string& text) override;

	// For the test controls, on the main thread (SdlTesting.cpp may wrap them).
	// Carries out what other threads asked for, handles every event already queued and
	// presents every pending change at once instead of at the next display frame: true when
	// it did anything. Called until it answers false, with every platform thread idle
	// between, what is read back is what the windows last presented.
	bool test_drain();
	// The SDL window that shows `peer` (null while it has none): its id is what events
	// pushed for it carry.
	SDL_Window* test_window(const WindowPeer* peer);
	// Display pixels per window pixel.
	int test_scale() const { return fDesktop.scale(); }
	// How many presents of the peer's window showed something new.
	int test_frames(const WindowPeer* peer);
	// What the peer's window shows now, as 0x00RRGGBB, row after row (display pixels);
	// false where the driver cannot read it back or the window is not shown.
	bool test_read_presented(const WindowPeer* peer, std::vector<uint32_t>* pixels, int* width,
							 int* height);

private:
	using Clock = std::chrono::steady_clock;
	struct Request;
	struct PeerState;

	bool on_main_thread() const;
	const Driver& driver() const { return *fDriver.load(); }
	bool start_sdl();
	template <typename Mark> void notify(WindowPeer* peer, bool create, Mark mark);

	// SdlWindows.cpp: windows made, shown, hidden and changed as their peers ask.
	void apply_requests();
	std::vector<Request> take_requests();
	void carry_out(const Request& request);
	SdlWindow& window_for(PeerRecord* record);
	SdlWindow* window_by_id(Uint32 windowID);
	SdlWindow* window_of(const WindowPeer* peer);
	void destroy(SdlWindow& window);
	bool read_peer(const SdlWindow& window, PeerState* state);
	bool create_window(SdlWindow& window);
	bool open_window(SdlWindow& window, bool resizable);
	void registered(SdlWindow& window, bool modal);
	void show(SdlWindow& window);
	void hide(SdlWindow& window);
	void want_full(SdlWindow& window);
	void change(SdlWindow& window);
	void refit(SdlWindow& window, const PeerState& state);
	SDL_Point place_wish(const SdlWindow& window, int left, int top);
	void set_backdrop(SdlWindow& window, int scale);
	void relate(SdlWindow& window, bool modal);
	std::string shown_title(const std::string& title) const;
	// SdlIcon.cpp.
	void apply_icons();
	void apply_icon(SdlWindow& window);
	// SdlWindowEvents.cpp: what the window system says about the windows and the desktop.
	void handle_window_event(const SDL_WindowEvent& event);
	void focus_changed(SdlWindow& window, bool active);
	void window_moved(SdlWindow& window, int x, int y);
	void follow_screen(const SdlWindow& window);
	// Takes the window system's own word for the window's place, where it gives one: false
	// where it does not.
	bool follow_origin(SdlWindow& window);
	void window_resized(SdlWindow& window, int width, int height);
	void read_frame(SdlWindow& window);
	void refresh_desktop();
	// SdlPopups.cpp: open menus in windows of their own, where the driver has them.
	SDL_Point popup_position(const SdlWindow& popup);
	void popup_shown(SdlWindow& popup, SDL_Window* focusedBefore);
	bool focus_stays_with(const SdlWindow& window, const WindowPeer* peer);
	void follow_popup_drag();
	// SdlPresent.cpp.
	void present(SdlWindow& window);
	void open_share(SdlWindow& window, const render::Surface& surface, int scale);
	void close_share(SdlWindow& window);
	bool present_here(WindowPeer* peer);
	void present_due();
	Clock::time_point next_present() const;
	static Clock::time_point last_present(const SdlWindow& window);

	// SdlLoop.cpp: the wait for events or a wake, and their handling; true when pump()
	// should return to the application's loop.
	bool wait_on_sdl(int waitMs);
	bool wait_on_fds(int waitMs);
	bool handle(const SDL_Event& event);
	bool handle_input(const SDL_Event& event);
	// SdlPointer.cpp.
	void handle_button(const SDL_MouseButtonEvent& event);
	void button(const SDL_MouseButtonEvent& event);
	void select_moves(bool every);
	void event_in(const SdlWindow& window, WindowPeer& peer, int sx, int sy, int* x, int* y);
	void pointer_in(const SdlWindow& window, WindowPeer& peer, int* x, int* y);
	void reconcile_buttons();
	void deliver_from_server(Uint32 windowID, bool down);
	void pointer_crossed();
	void motion(const SDL_MouseMotionEvent& event);
	void flush_motion();
	void handle_wheel(const SDL_MouseWheelEvent& event);
	void scroll_to(SdlWindow& window, WindowPeer& peer, int x, int y);
	// SdlKeys.cpp.
	void handle_key(const SDL_KeyboardEvent& event);
	void flush_key();
	void handle_text(const SDL_TextInputEvent& event);
	bool scroll_key(SdlWindow& window, WindowPeer& peer, SDL_Keycode key, uint32_t modifiers);
	// SdlClipboard.cpp.
	void refresh_clipboard();

	std::thread::id fMainThread;
	// Set by init() before any window exists; read from any thread.
	std::atomic<const Driver*> fDriver{&kOffscreenDriver};

	// Any thread.
	Waker fWaker;
	WindowRegistry fRegistry;
	struct Icon {
		std::mutex mutex;
		// Guarded by mutex.
		std::vector<uint32_t> argb;
		int width = 0;
		int height = 0;
		unsigned generation = 0; // increases with every set_icon()
	} fIcon;
	struct Clipboard {
		std::mutex mutex;
		// Guarded by mutex.
		std::string text;
		bool toSet = false;
		bool primaryToSet = false; // Backend's own PRIMARY has text for SDL
	} fClipboard;

	// Main thread only, but for Desktop's scale and screen size.
	Desktop fDesktop;
	std::unordered_map<const PeerRecord*, std::unique_ptr<SdlWindow>> fWindows;
	std::map<Uint32, SdlWindow*> fById;
	Uint32 fMainWindow = 0;  // the first window shown that belongs to no other
	Uint32 fActive = 0;      // the window that has the focus
	unsigned fIconShown = 0; // the icon generation the windows were given
	Clock::duration fFrame = std::chrono::microseconds(16667);
	PointerTracking fPointer;
	KeyTracking fKey;
};

} // namespace platform::sdl

// The SDL2 display backend: real windows, their input and presenting, on the main thread.
#pragma once

#include "../Backend.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::sdl {

// A window manager's frame around a window's content, in display pixels.
struct Frame {
	int top = 0;
	int left = 0;
	int bottom = 0;
	int right = 0;
};

// Every SDL call happens on the main thread (the one that calls init() and pump()).
// Other threads only record what they want under fMutex and push one SDL user event to
// wake the main thread; none of this ever takes a window's lock.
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
	bool popup_area(WindowPeer* owner, render::IRect* area) override;

	void pump(int64_t timeoutUs) override;
	void wake() override;

	// The clipboard is read on the main thread; other threads get the copy taken when a
	// window was last activated, the clipboard changed or a Ctrl/Alt key went down.
	std::string clipboard_text() override;
	void set_clipboard_text(const std::string& text) override;

	// From any thread: a new window icon is waiting (WindowIcon.h).
	static void icon_changed();

private:
	using Clock = std::chrono::steady_clock;
	struct Entry;
	class PeerUse;

	enum : Sint32 { kWakeEvent = 1, kNotifyEvent = 2 };

	bool on_main_thread() const;
	// With fMutex held.
	Entry* entry_locked(WindowPeer* peer, bool create);
	void post_locked(Sint32 code);
	template <typename Mark> void notify(WindowPeer* peer, bool create, Mark mark);

	void apply_requests();
	bool create_window(Entry& entry);
	void show(Entry& entry);
	void hide(Entry& entry);
	void change(Entry& entry);
	void relate(Entry& entry, bool modal);
	std::string shown_title(const std::string& title) const;
	SDL_Point place(const Entry& entry, int x, int y) const;
	void window_moved(Entry& entry, int x, int y);
	void window_resized(Entry& entry, int width, int height);
	// SdlDesktop.cpp: the usable area and the window manager's frames.
	void read_frame(Entry& entry);
	void refresh_desktop();
	// Popups (X11Popups.cpp).
	Uint32 popup_flags() const;
	SDL_Point popup_position(const Entry& popup);
	void popup_shown(Entry& popup, SDL_Window* focusedBefore);
	void follow_popup_drag();
	bool focus_stays_with(const Entry& entry, const WindowPeer* peer);
	void apply_icon(Entry& entry);
	void present(Entry& entry);
	// SdlWayland.cpp.
	Uint32 wayland_window_flags() const;
	void fit_wayland_window(Entry& entry);
	void present_wayland(Entry& entry);
	void wayland_window_event(Entry& entry, const SDL_WindowEvent& event);
	void present_due();
	Clock::time_point next_present() const;

	// True when pump() should return to the application's loop.
	bool handle(const SDL_Event& event);
	void handle_window_event(const SDL_WindowEvent& event);
	void handle_button(const SDL_MouseButtonEvent& event);
	void event_in(const Entry& entry, WindowPeer& peer, int sx, int sy, int* x, int* y);
	void pointer_in(const Entry& entry, WindowPeer& peer, int* x, int* y);
	void reconcile_buttons();
	void deliver_from_server(Uint32 windowID, bool down);
	void pointer_crossed();
	void flush_motion();
	void handle_wheel(const SDL_MouseWheelEvent& event);
	void handle_key(const SDL_KeyboardEvent& event);
	void flush_key();
	void handle_text(const SDL_TextInputEvent& event);
	bool scroll_key(Entry& entry, WindowPeer& peer, SDL_Keycode key, uint32_t modifiers);
	void scroll_by(Entry& entry, WindowPeer& peer, int dx, int dy);
	void scroll_to(Entry& entry, WindowPeer& peer, int x, int y);
	Entry* entry_for_id(Uint32 windowID);
	void refresh_clipboard();

	std::thread::id fMainThread;

	// Guards everything up to fIdle, and the notification fields of each Entry.
	std::mutex fMutex;
	bool fUp = false;
	Uint32 fEventType = 0;
	bool fWakePosted = false;
	bool fNotifyPosted = false;
	std::vector<std::unique_ptr<Entry>> fEntries;
	WindowPeer* fBusy = nullptr; // the peer the main thread is calling right now
	std::string fClipboard;
	bool fClipboardToSet = false;
	bool fX11 = false; // the clipboard is read through X11 directly; popups are shown
	SDL_Rect fPopupScreen{0, 0, 1920, 1080}; // display pixels
	std::condition_variable fIdle;

	// Set by init(), read on the main thread.
	bool fWayland = false;
	// SDL_GetGlobalMouseState reads the server's pointer (X11). On Wayland there is none to
	// read: it answers SDL's own buttons and the position within the focused window, so a
	// release is never taken for lost there, nor a position taken from it (the pressed
	// window keeps the pointer until the release anyway).
	bool fGlobalButtons = true;
	int fDensity = 1; // the desktop's drawable pixels per window unit

	std::atomic<int> fScale{1};
	// The usable area in window pixels (drawable pixels / scale).
	std::atomic<int> fScreenW{1920};
	std::atomic<int> fScreenH{1080};

	// Main thread only.
	SDL_Rect fUsable{0, 0, 1920, 1080}; // SDL window units
	Frame fWidestFrame;                 // the widest frame of any window, each side
	bool fDesktopChanged = false;       // the usable area or a frame may have changed
	bool fWatching = false;
	Uint32 fMainWindow = 0; // the first window shown that belongs to no other
	Uint32 fActive = 0;     // the window that has the focus
	std::map<Uint32, Entry*> fById;
	Clock::duration fFrame = std::chrono::microseconds(16667);
	uint32_t fButtons = 0;     // from the button events: SDL_GetMouseState runs ahead of them
	Uint32 fPressWindow = 0;   // the window that got the first button of the press
	uint32_t fLostButtons = 0; // held in fButtons, up on the server at the last check
	uint32_t fSdlStale = 0;    // released here, still held in SDL's own state
	Clock::time_point fReconcileAt = Clock::time_point::max();
	// A Ctrl/Alt key-down, kept until its text event (if any) has been seen.
	struct Key {
		Uint32 windowID = 0;
		char key = 0;
		uint32_t modifiers = 0;
		int32_t rawKey = 0;
	};
	bool fKeyPending = false;
	Key fKey;
	unsigned fIcon = 0;
	struct Motion {
		Uint32 windowID = 0;
		int x = 0;
		int y = 0;
	};
	bool fMotionPending = false;
	Motion fMotion;
	// The last pointer position sent from the server during a press dragged over a popup.
	int fDragX = -1;
	int fDragY = -1;
};

} // namespace platform::sdl

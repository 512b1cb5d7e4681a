// The display backend: one table of operations, two implementations (SDL, headless).
#pragma once

#include "TextStyle.h"

#include "../render/Surface.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

// What a backend may ask of a platform window. Implemented by WindowImpl; a backend
// never sees the game or the kits' classes.
// A press, release or move of the pointer, in the window's own coordinates.
struct PointerEvent {
	enum Kind { Down, Up, Moved } kind;
	int x;
	int y;
	uint32_t buttons;       // the full mask after the event
	uint32_t modifiers = 0; // of a press or a release
	int clicks = 0;         // of a press
	// Made by a finger on a touch screen, as the primary button: a press carries it to the
	// view ("be:touch" in its message), which may read a tap and a held press its own way.
	bool touch = false;
};

class WindowPeer {
public:
	virtual ~WindowPeer() = default;

	// Input.
	virtual void deliver_pointer(const PointerEvent& event) = 0;
	void deliver_mouse_down(int x, int y, uint32_t buttons, uint32_t modifiers, int clicks)
	{
		deliver_pointer({PointerEvent::Down, x, y, buttons, modifiers, clicks});
	}
	void deliver_mouse_up(int x, int y, uint32_t buttons, uint32_t modifiers)
	{
		deliver_pointer({PointerEvent::Up, x, y, buttons, modifiers});
	}
	void deliver_mouse_moved(int x, int y, uint32_t buttons)
	{
		deliver_pointer({PointerEvent::Moved, x, y, buttons});
	}
	// `bytes` is the key's UTF-8 text or one of the kit's key codes (B_ESCAPE...).
	virtual void deliver_key_down(const char* bytes, uint32_t modifiers, int32_t rawKey) = 0;
	virtual void deliver_close_request() = 0;
	virtual void deliver_activated(bool active) = 0;
	// Moves the viewport's top-left to (x, y), clamped; what it uncovers is drawn anew.
	// kKeepAxis leaves that axis where the window has it when it carries the move out.
	static constexpr int kKeepAxis = -1;
	virtual void scroll_to(int x, int y) = 0;
	// Moves the viewport by (dx, dy), clamped, from wherever the window has it by then:
	// wheel notches come faster than a busy window thread carries them out, and none may
	// be lost or counted from a stale position.
	virtual void scroll_by(int dx, int dy) = 0;
	// The window system moved the window (a player dragging it, a window manager placing
	// it): its frame's top-left is now (left, top), in window pixels.
	virtual void deliver_moved(int left, int top) = 0;
	// screen_width() or screen_height() changed: the viewport is fitted anew.
	virtual void deliver_screen_changed() = 0;
	// The window system gave the window a size of its own (a window manager that ignores
	// the size hints): the viewport is at most that large, in window pixels, until the
	// program resizes the window.
	virtual void deliver_resized(int width, int height) = 0;

	// The window's surface (the size of its viewport). surface() and take_damage() are
	// called with surface_mutex() held, and the pixels are read only while it is held.
	virtual std::mutex& surface_mutex() = 0;
	virtual render::Surface surface() = 0;
	// The part changed since the last call, in surface coordinates (empty: nothing).
	virtual render::IRect take_damage() = 0;
	// Window geometry: content size and the viewport's origin and size.
	virtual int content_width() const = 0;
	virtual int content_height() const = 0;
	virtual int viewport_x() const = 0;
	virtual int viewport_y() const = 0;
	// The window point that the surface's pixel (sx, sy) shows: by default the viewport's
	// origin plus the pixel; a window with a pinned top band maps that band on its own.
	virtual void surface_to_window(int sx, int sy, int* x, int* y) const
	{
		*x = sx + viewport_x();
		*y = sy + viewport_y();
	}
	virtual std::string title() const = 0;
	virtual int frame_left() const = 0;
	virtual int frame_top() const = 0;
	// Counts the moves the program asked for (MoveTo), so that a backend tells them from
	// a stale frame_left()/frame_top() that its own deliver_moved() has not yet reached.
	virtual unsigned program_moves() const = 0;
	virtual bool resizable() const = 0;
	// A modal window (an alert) belongs to the window that was active when it came.
	virtual bool modal() const = 0;
	// What lies beside the content when the window system makes the window larger.
	virtual uint32_t view_color() const = 0;
	// Where the window system makes the window larger than its content (a compositor that
	// maximizes it anyway): true for a window whose content then stays in the middle (a
	// dialog, an alert), false for one that keeps it at the top-left, where its menus are.
	virtual bool centred() const { return false; }
	// Non-null for a popup (an open menu): a window without frame, task-bar entry or focus,
	// above its owner, whose frame_left() and frame_top() are its place relative to the
	// top-left of the owner's surface. It is shown, changed and destroyed like any window.
	virtual WindowPeer* popup_owner() const { return nullptr; }
};

class Backend {
public:
	virtual ~Backend() = default;
	virtual const char* name() const = 0;

	// Called on the thread that creates the application object, before any window.
	virtual bool init() = 0;
	virtual void shutdown() = 0;

	// The usable screen area; a window's viewport is never larger.
	virtual int screen_width() = 0;
	virtual int screen_height() = 0;

	// Window notifications, from any thread; the SDL backend carries them out on the
	// main thread. They never take a window's lock.
	virtual void window_shown(WindowPeer* peer) = 0;
	virtual void window_hidden(WindowPeer* peer) = 0;
	virtual void window_changed(WindowPeer* peer) = 0; // title, size or position
	virtual void window_damaged(WindowPeer* peer) = 0; // new pixels to present
	virtual void window_activate(WindowPeer* peer) = 0;
	// The peer is going away; after this returns the backend never touches it again.
	virtual void window_destroyed(WindowPeer* peer) = 0;
	// Whether a view of the peer's window follows the pointer's moves with no button held
	// (an open menu). Moves matter to a window only then or while a button is held: a
	// backend may have the window system send no others while no window follows them.
	virtual void follow_moves(WindowPeer* /*peer*/, bool /*follow*/) {}

	// From the owner's thread: the part of the screen a popup of `owner` must lie in, in the
	// owner's surface coordinates. False where the backend shows no popups (SDL2 on
	// Wayland) or the owner is not on the screen: the caller then draws inside the window.
	virtual bool popup_area(WindowPeer* owner, render::IRect* area) = 0;

	// The main thread's loop step: handles display events for at most `timeoutUs`
	// (-1: until an event or wake()). Returns at once after wake().
	virtual void pump(int64_t timeoutUs) = 0;
	// From any thread: makes a waiting pump() return.
	virtual void wake() = 0;

	// Text, from any thread. Every backend measures and draws the same glyphs of the same
	// faces (font/Text.h, BackendText.cpp); one that cannot overrides these.
	virtual float text_width(const TextStyle& style, const char* utf8);
	virtual TextHeight text_height(const TextStyle& style);
	// With the baseline's left end at (x, y) in surface coordinates, anti-aliased in `color`
	// onto what is there, clipped to `clip`.
	virtual void draw_text(render::Surface& surface, const TextStyle& style, const char* utf8,
						   int x, int y, render::pixel color, render::IRect clip);
	// Once the faces are looked up (waiting for that): where no text can be drawn (no
	// usable face), what the player should be told; empty while text can be.
	virtual std::string text_notice();

	virtual std::string clipboard_text() = 0;
	virtual void set_clipboard_text(const std::string& text) = 0;
	// The X PRIMARY selection, from any thread: the text a control has selected is offered
	// as it, and a middle click in a control pastes it. Where the display has none (the
	// headless backend), the process keeps one of its own, which these give.
	virtual std::string primary_text();
	virtual void set_primary_text(const std::string& text);

	// The icon every window carries: pixels as 0xAARRGGBB, row after row without padding,
	// copied; a null or empty image removes it. From any thread, before or after init():
	// windows already shown take it at the backend's next turn.
	virtual void set_icon(const uint32_t* argb, int width, int height) = 0;

	// Main thread: tells the player of a problem that the program's own windows cannot
	// show (they draw no text without a face), in the window system's own message box
	// where it has one; returns once it is answered. Standard error has it too.
	virtual void show_notice(const std::string& text) = 0;
	// A short vibration where the device has one (a phone's browser); none by default.
	virtual void vibrate(int milliseconds) { (void)milliseconds; }
};

// The backend chosen at start: SDL unless FIELDWARDEN_BACKEND names another ("headless",
// "desktop") or a test or the page selects one.
Backend& backend();
// Tests select the headless backend before creating the application.
void select_backend(const char* name);
// The test controls (platform/testing) watch the chosen backend through a wrapper of their
// own: set before the first backend() call, `wrap` gets the backend and answers the one
// that the platform then uses.
void set_backend_wrapper(Backend* (*wrap)(Backend* chosen));

Backend* make_sdl_backend();
Backend* make_headless_backend();
// Every window composited on one desktop, shown on the screen that desktop::attach() gave
// (backend/desktop/Screen.h).
Backend* make_desktop_backend();

} // namespace platform

// What the desktop backend takes from the page that shows it (or from a test): a screen to put
// the composed desktop on, and the page's input, pushed from any thread.
#pragma once

#include <cstdint>

namespace platform::desktop {

// Positions and sizes here are in device pixels (the canvas's own pixels), from the desktop's
// top-left. A window pixel is `scale` x `scale` device pixels, drawn by nearest neighbour: the
// page's devicePixelRatio rounded to a whole number, at least 1.

class Screen {
public:
	virtual ~Screen() = default;
	// On the backend's main thread (the one that runs pump()): the part (x, y, width, height)
	// of the desktop changed. `rgba` holds the whole desktop, 4 bytes a pixel (red, green,
	// blue, 255), `stride` bytes a row; it is valid only during the call.
	virtual void present(const uint8_t* rgba, int stride, int x, int y, int width, int height) = 0;
	// From any thread (the window's that asks): a short vibration, where the device has one;
	// by default none.
	virtual void vibrate(int milliseconds) { (void)milliseconds; }
	// On the main thread: a problem the program's own windows cannot show (no face to draw
	// text with), for the page to tell the player, returning once told; standard error has it
	// too. By default nothing more.
	virtual void notice(const char* text) { (void)text; }
};

struct Input {
	enum Kind : uint8_t {
		PointerMove,
		PointerDown,
		PointerUp,
		Wheel,
		Key,
		TouchStart,
		TouchMove,
		TouchEnd,
		TouchCancel,
		Resize,     // the desktop's new size and scale
		Visibility, // the page shown (on) or hidden: nothing is presented while hidden
		Focus,      // the page got (on) or lost the keyboard: the front window follows
	};
	Kind kind = PointerMove;
	// Pointer, wheel and touch.
	int x = 0;
	int y = 0;
	// Pointer: the buttons held after the event, in the kit's bits (B_PRIMARY_MOUSE_BUTTON,
	// B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON; a chord is two bits).
	uint32_t buttons = 0;
	// Pointer, wheel and key: the kit's modifier bits (kit_modifiers()).
	uint32_t modifiers = 0;
	int clicks = 1; // of a press
	// Wheel: how far to scroll, in window pixels, right and down positive (a mouse notch: 48).
	int dx = 0;
	int dy = 0;
	// Key: the UTF-8 text of one character, or one kit key code (B_ESCAPE, B_LEFT_ARROW, ...).
	char bytes[8] = {};
	int32_t rawKey = 0; // for B_FUNCTION_KEY which one (B_F1_KEY...)
	int32_t touch = 0;  // touch: the touch point's identifier
	// Resize: the desktop in device pixels and the scale.
	int width = 0;
	int height = 0;
	int scale = 1;
	bool on = true; // visibility and focus
};

// Before the application object exists: the desktop is `width` x `height` device pixels at
// `scale`, shown on `screen`, which outlives the backend. The backend is then the one that
// select_backend("desktop") (or FIELDWARDEN_BACKEND=desktop) chooses.
void attach(Screen* screen, int width, int height, int scale);
// From any thread: the backend's main thread handles the inputs in the order pushed.
void push(const Input& input);

// The kit's modifier bits for the page's: Ctrl, Alt and the Meta (Command) key each count as
// the command key, as the SDL backend counts Ctrl and Alt.
uint32_t kit_modifiers(bool shift, bool ctrl, bool alt, bool meta);
// A key as the page's KeyboardEvent names it: `key` its value ("a", "Enter", "ArrowLeft",
// "F2"), `code` the physical key ("KeyA", "Digit4"), which gives the letter or digit of a
// shortcut where Alt made another character of it. False for a key the game has no use for
// (a lone Shift, "Dead", "Unidentified").
bool key_input(const char* key, const char* code, uint32_t modifiers, Input* out);

} // namespace platform::desktop

// Which pointer moves the X server sends the game (X11 only), and where it reported each press
// and release: while nothing follows moves, only those made with a button held come.
#pragma once

#include <SDL.h>

#include <X11/Xlib.h>

namespace platform::sdl::x11 {

// SDL 2.26 asks for XInput2's raw motion on the root window, which reaches the process for
// every move of the pointer anywhere on the screen. SDL uses it only in relative mouse mode
// (never here) and to mark its cached global pointer as old; the cached buttons stay fresh
// through the raw presses and releases, which are kept. Once, for the display of `window`.
void stop_raw_motion(SDL_Window* window);

// A window of the game is made or destroyed: its presses and releases are kept from then on
// (note_button), and select_moves() may change what it gets.
void window_made(SDL_Window* window);
void window_gone(SDL_Window* window);

// With `every` false the window gets moves only while a button is held (the X server's
// button-motion mask); with `every` true, every move over it, as SDL asked for them.
void select_moves(SDL_Window* window, bool every);

// Every X event that SDL dispatches, before SDL handles it (the SDL_SYSWMEVENT filter, main
// thread): a press or release of buttons 1 to 3 on a game window is kept, with its position.
void note_button(const XEvent& event);

// Where the X server reported the press or release of SDL's `button` that SDL passes on now:
// the first such report kept, and the reports before it are dropped (SDL passed them on
// before, or swallowed them).
bool button_report(Uint8 button, bool down, SDL_Window** window, int* x, int* y);

} // namespace platform::sdl::x11

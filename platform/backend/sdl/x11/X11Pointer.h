// The pointer's position read from the X server itself (X11 only).
#pragma once

#include <SDL.h>

namespace platform::sdl {

// The pointer relative to the window's top-left, in display pixels, as the server has it
// now. False when the window is not an X11 one. SDL's own global state can lag: it is
// refreshed from XInput2 raw motion, which does not reach it during a window manager's
// replayed press (openbox), so a drag outside the window seemed never to move.
bool x11_pointer_in(SDL_Window* window, int* x, int* y);

} // namespace platform::sdl

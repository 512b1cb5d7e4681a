// What the X server paints a window with while it takes a new size (X11 only).
#pragma once

#include "../../../render/Surface.h"

#include <SDL.h>

namespace platform::sdl::x11 {

// Makes `content` (what the window shows at its new size, each pixel a scale x scale block)
// the window's background, before the resize is asked for: the server paints what the
// resize lays bare with it as it carries the resize out, instead of black, so no frame
// shows the window at its new size without its picture. Sent with the resize, not flushed.
// False where the window is not an X11 one or its visual takes no 0x00RRGGBB pixels (a
// depth of 32 would read them as transparent).
bool set_backdrop(SDL_Window* window, const render::Surface& content, int scale);
// Once the window has presented at its new size: no background again, so the server
// keeps no copy and paints nothing of its own.
void clear_backdrop(SDL_Window* window);

} // namespace platform::sdl::x11

// The X11 driver's canvas: SDL's software framebuffer, with small damage sent to the server
// in the request itself.
#pragma once

#include "../Driver.h"

namespace platform::sdl {
struct SdlWindow;
}

namespace platform::sdl::x11 {

// The driver's makeCanvas: SDL's framebuffer canvas where the window's visual cannot be read.
std::unique_ptr<Canvas> make_canvas(SdlWindow& window, int scale);

} // namespace platform::sdl::x11

// The application's window icon, handed to the display backend, which shows it on every window.
#pragma once

#include <cstdint>

namespace platform {

// Pixels as 0xAARRGGBB, row after row without padding. Copied; callable from any thread,
// before or after the application object and its windows exist. A null or empty image
// removes the icon.
void set_window_icon_argb(const uint32_t* argb, int width, int height);

} // namespace platform

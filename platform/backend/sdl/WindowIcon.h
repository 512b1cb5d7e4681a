// The icon every SDL window carries; the desktop code hands over its pixels once.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Pixels as 0xAARRGGBB, row after row without padding. Copied; callable from any
// thread, before or after windows exist (windows already shown take it at the next
// display event). A null or empty image removes the icon.
void set_window_icon_argb(const uint32_t* argb, int width, int height);

namespace sdl {

struct WindowIcon {
	std::vector<uint32_t> argb;
	int width = 0;
	int height = 0;
};

// Increases with every set_window_icon_argb call; 0 before the first.
unsigned window_icon_generation();
WindowIcon window_icon();

} // namespace sdl
} // namespace platform

// The headless backend: windows live in memory; tests script input and read pixels.
#pragma once

#include "../Backend.h"

#include <vector>

namespace platform::headless {

// Shown windows, in the order they were first shown.
std::vector<WindowPeer*> shown_windows();
void set_screen_size(int width, int height);
std::string clipboard();

} // namespace platform::headless

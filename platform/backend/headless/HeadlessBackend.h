// The headless backend: windows live in memory; tests script input and read pixels.
#pragma once

#include "../Backend.h"

#include <string>
#include <vector>

namespace platform::headless {

// Shown windows, in the order they were first shown.
std::vector<WindowPeer*> shown_windows();
// Popups shown and not yet destroyed, in the order they were shown.
std::vector<WindowPeer*> shown_popups();
void set_screen_size(int width, int height);
// Whether the backend shows popups (as SDL on X11) or not (as SDL2 on Wayland).
void set_popups(bool available);
std::string clipboard();
// What show_notice() was told, in order.
std::vector<std::string> notices();
// The new pictures the backend has taken from `peer` (each commit of its drawing that it was
// told of): what a display would have presented.
int frames(const WindowPeer* peer);

} // namespace platform::headless

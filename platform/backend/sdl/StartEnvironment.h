// Before SDL_Init: the environment that spares the display's start work that buys nothing.
#pragma once

#include <string>

namespace platform::sdl {

// Sets, only where they are unset and only for this process, what keeps SDL_Init from
// forking a D-Bus launcher that cannot start a bus, and lets libX11 keep the locale's
// compose table compiled between runs. Call before any other thread runs.
void prepare_start_environment();

// The game's folder in the user's cache folder (XDG_CACHE_HOME, else ~/.cache), made where
// missing; empty where there is none to be had.
std::string cache_folder();

} // namespace platform::sdl

// Hooks of the SDL backend for the test controls (platform/testing); the game never calls them.
#pragma once

#include "../Backend.h"

#include <SDL.h>

namespace platform::sdl::testing {

// Main thread only; `backend` is the SDL backend (false, null or 1 for any other).
// Carries out what other threads asked for, handles every event already queued and presents
// every pending change at once instead of at the next display frame: true when it did
// anything. A test calls it until it answers false, with every platform thread idle between,
// so what it reads back is what the window last presented.
bool drain(Backend& backend);
// The SDL window that shows `peer` (null while it has none).
SDL_Window* window_of(Backend& backend, const WindowPeer* peer);
// Display pixels per window pixel.
int scale(Backend& backend);
// How many presents of the peer's window showed something new.
int frames(Backend& backend, const WindowPeer* peer);

} // namespace platform::sdl::testing

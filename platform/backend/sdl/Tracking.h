// What the SDL backend's main thread tracks of the pointer and the keyboard between events.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>

namespace platform::sdl {

// Main thread only.
struct PointerTracking {
	using Clock = std::chrono::steady_clock;

	uint32_t buttons = 0;     // from the button events: SDL_GetMouseState runs ahead of them
	Uint32 pressWindow = 0;   // the window that got the first button of the press
	uint32_t lostButtons = 0; // held in buttons, up on the server at the last check
	uint32_t sdlStale = 0;    // released here, still held in SDL's own state
	Clock::time_point reconcileAt = Clock::time_point::max();
	// Consecutive moves in one batch of events, kept as one.
	bool motionPending = false;
	Uint32 motionWindow = 0;
	int motionX = 0;
	int motionY = 0;
	// The last pointer position sent from the server during a press dragged over a popup.
	int dragX = -1;
	int dragY = -1;
};

// Main thread only: a Ctrl/Alt key-down, kept until its text event (if any) has been seen.
struct KeyTracking {
	bool pending = false;
	Uint32 windowID = 0;
	char key = 0;
	uint32_t modifiers = 0;
	int32_t rawKey = 0;
};

} // namespace platform::sdl

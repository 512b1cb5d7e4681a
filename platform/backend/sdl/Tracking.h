// What the SDL backend's main thread tracks of the pointer and the keyboard between events.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::sdl {

// Main thread only. Window ids are SDL's.
struct PointerTracking {
	using Clock = std::chrono::steady_clock;

	// What a check against the server's buttons (`held`, in kit bits) finds that SDL never
	// reported. A button held here but up on the server at two checks in a row, with no
	// button event between them, was released: one check alone could race a release still
	// on its way through SDL's queue. Taken off `buttons` here; SDL, still holding it, will
	// swallow its next press. A button whose release SDL lost and that the server shows
	// pressed again was pressed: `swallowed`, for the caller to add where a window is under
	// the pointer.
	struct Missed {
		uint32_t lost = 0;
		uint32_t swallowed = 0;
	};
	Missed compare(uint32_t held)
	{
		uint32_t missing = buttons & ~held;
		Missed missed{missing & lostButtons, sdlStale & held & ~buttons};
		lostButtons = missing & ~missed.lost;
		buttons &= ~missed.lost;
		sdlStale |= missed.lost;
		return missed;
	}
	// Whether anything is held here or in SDL's own state.
	bool holding() const { return (buttons | sdlStale) != 0; }

	uint32_t buttons = 0;     // from the button events: SDL_GetMouseState runs ahead of them
	uint32_t pressWindow = 0; // the window that got the first button of the press
	uint32_t lostButtons = 0; // held in buttons, up on the server at the last check
	uint32_t sdlStale = 0;    // released here, still held in SDL's own state
	Clock::time_point reconcileAt = Clock::time_point::max();
	// Consecutive moves in one batch of events, kept as one.
	bool motionPending = false;
	uint32_t motionWindow = 0;
	int motionX = 0;
	int motionY = 0;
	// The last pointer position sent from the server during a press dragged over a popup.
	int dragX = -1;
	int dragY = -1;
};

// Main thread only: a Ctrl/Alt key-down, kept until its text event (if any) has been seen.
struct KeyTracking {
	bool pending = false;
	uint32_t windowID = 0;
	char key = 0;
	uint32_t modifiers = 0;
	int32_t rawKey = 0;
};

} // namespace platform::sdl

// What the SDL backend's main thread and a window's own thread share of the window's
// presenting: its pacing, its frame count, and where the canvas can put pixels from any
// thread (X11), what a window thread needs to present its own small damage itself.
#pragma once

#include "../../render/Surface.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::sdl {

class Canvas;

// Held by the window's SdlWindow and by its registry record, so a window thread that found
// it there may use it after the main thread let the window go. The main thread holds the
// mutex for each whole present, and while it changes what `canvas` puts through (its window
// going, hidden, resized); a window thread only tries it, and leaves the present to the main
// thread when it is taken.
struct PresentShare {
	using Clock = std::chrono::steady_clock;

	std::mutex mutex;
	// Guarded by mutex.
	// Non-null while a window thread may put through it: the window shown and presented
	// whole at the size and place below, nothing whole pending.
	Canvas* canvas = nullptr;
	int width = 0; // the surface size it was presented at
	int height = 0;
	int scale = 1;
	int contentX = 0; // where the content's top-left is in the window (display pixels)
	int contentY = 0;
	Clock::time_point last{}; // the start of the last present, by either thread
	unsigned frames = 0;      // presents that showed something new (for the tests)
	// Damage that a window thread took from the peer and left to the main thread.
	render::IRect carried;
	// Presented by a window thread, not yet in the canvas's own copy (which the main
	// thread takes anew at its next present).
	render::IRect stale;
	std::vector<uint32_t> pixels; // a window thread's put, row after row
};

} // namespace platform::sdl

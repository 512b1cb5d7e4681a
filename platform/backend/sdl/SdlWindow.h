// What the SDL backend's main thread knows of one window: its SDL window, geometry, frame
// and presenting state. Main thread only; what other threads ask of it is in WindowRegistry.
#pragma once

#include "Driver.h"
#include "PresentShare.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

namespace platform {
class WindowPeer;
}

namespace platform::sdl {

struct PeerRecord;

struct SdlWindow {
	PeerRecord* record = nullptr;     // the window's requests (WindowRegistry)
	WindowPeer* popupOwner = nullptr; // a popup's owner (compared, never called)
	SDL_Window* window = nullptr;
	Uint32 id = 0;
	bool visible = false;
	int width = 0; // the surface size the SDL window was made for
	int height = 0;
	// The last sizes asked of the window system: a resize to one of them is its answer to
	// a request, not a size of its own (window pixels).
	std::array<SDL_Point, 4> asked{};
	size_t askedNext = 0;
	int density = 1; // drawable pixels per SDL window unit (Wayland's output scale)
	// Display pixels per surface pixel: the desktop's scale, or where that is the outputs' own
	// (Wayland, no setting), the density of the output the window is on, so that a window
	// keeps its size in window units on monitors of different scales (scaleFollows).
	int scale = 1;
	bool scaleFollows = false;
	// Whether the content stays in the middle of a window made larger than it (WindowPeer::
	// centred), and where the canvas then shows it: its top-left in window units.
	bool centred = false;
	int contentX = 0;
	int contentY = 0;
	std::unique_ptr<Canvas> canvas;
	// Where the peer's frame is, as the backend last knew or told it (window pixels).
	int left = 0;
	int top = 0;
	// The content's top-left as the window system reports it (display pixels).
	int x = 0;
	int y = 0;
	unsigned programMoves = 0;
	Frame frame; // the window manager's, once it has said
	bool framed = false;
	Uint32 owner = 0;  // the window this one belongs to (0: none, it is a main window)
	std::string title; // as the peer has it; the shown one may differ (shown_title)
	unsigned icon = 0;
	bool presentPending = false;
	bool backdrop = false; // the driver's setBackdrop holds a picture until the next resize
						   // is presented
	bool fullPending = false;
	// Its pacing and frame count, and what a window thread may present through.
	std::shared_ptr<PresentShare> share = std::make_shared<PresentShare>();

	void ask_size(int w, int h) { asked[askedNext++ % asked.size()] = {w, h}; }
};

} // namespace platform::sdl

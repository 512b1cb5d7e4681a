// The desktop as the SDL backend knows it: the usable area, the widest window frame, the
// display scale and the pixel density, and where a window may be placed on it.
#pragma once

#include "Driver.h"

#include <SDL.h>

#include <atomic>
#include <vector>

namespace platform::sdl {

struct SdlWindow;

// The display that a window covering `area` is on, as an index into `displays`: the one that
// holds its centre, else the one it overlaps most, else the nearest (a window off every
// display, its output unplugged, goes back to the nearest). -1 without displays.
int display_for(const std::vector<SDL_Rect>& displays, const SDL_Rect& area);
// The wish (x, y) for a window of w x h display pixels that belongs to the window covering
// `owner`: on another display than the owner's, it is moved by as much as the two lie apart,
// so that a dialog opens on the monitor of the window it belongs to (a program places its
// windows as on a single screen at the origin).
SDL_Point onto_display_of(const std::vector<SDL_Rect>& displays, const SDL_Rect& owner, int x,
						  int y, int w, int h);

// Written on the main thread; the scale and the screen size are read from any thread.
class Desktop {
public:
	// After SDL_Init: reads the usable area and takes the scale and density chosen, and
	// whether the scale is the outputs' own (each window's then follows its output's density).
	void start(const Driver& driver, int scale, int density, bool followsOutputs = false);
	// Reads the usable area again and takes `widest` as the widest frame; true when either
	// changed, and then *resized tells whether the screen size did.
	bool update(const Frame& widest, bool* resized);
	// The main window covers `area` (display pixels), drawn at `density` drawable pixels per
	// window unit and `scale` display pixels per surface pixel: the screen size is that of its
	// display, so that on monitors of different sizes or scales a large window's viewport fits
	// the one it is on. True when the screen size changed.
	bool follow(const SDL_Rect& area, int density, int scale);

	int scale() const { return fScale.load(); }
	bool follows_outputs() const { return fFollows; }
	// The usable area of the main window's display in window pixels (drawable pixels / scale),
	// less the widest frame.
	int screen_width() const { return fScreenW.load(); }
	int screen_height() const { return fScreenH.load(); }

	// Main thread only.
	int density() const { return fDensity; }
	const SDL_Rect& usable() const { return fUsable; }
	// The usable area of the display that a window covering `area` is on.
	const SDL_Rect& usable_for(const SDL_Rect& area) const;
	const Frame& widest_frame() const { return fWidestFrame; }
	// Where a window's content goes, in display pixels, for the wish (x, y): on the display
	// the window would be on there.
	SDL_Point place(const SdlWindow& window, int x, int y) const;
	// onto_display_of, on the displays as they are now.
	SDL_Point onto_display_of(const SDL_Rect& owner, int x, int y, int w, int h) const
	{
		return sdl::onto_display_of(fDisplays, owner, x, y, w, h);
	}
	// Set when the usable area or a frame may have changed, until the next refresh.
	bool changed = false;

private:
	std::vector<SDL_Rect> read_displays() const;
	void set_screen(bool* resized);

	const Driver* fDriver = nullptr;
	std::atomic<int> fScale{1};
	std::atomic<int> fScreenW{1920};
	std::atomic<int> fScreenH{1080};
	bool fFollows = false;
	int fDensity = 1;                   // the desktop's drawable pixels per window unit
	SDL_Rect fUsable{0, 0, 1920, 1080}; // SDL window units; the main window's display's
	size_t fCurrent = 0;                // that display's index, the first until it is told
	int fViewDensity = 1;               // the main window's density and scale there
	int fViewScale = 1;
	std::vector<SDL_Rect> fDisplays; // every display's usable area, in SDL's order
	Frame fWidestFrame;              // the widest frame of any window, each side
};

} // namespace platform::sdl

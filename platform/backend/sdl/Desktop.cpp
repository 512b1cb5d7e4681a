// The desktop as the SDL backend knows it: the usable area less the widest frame, in window
// pixels, and windows kept on it.
#include "Desktop.h"

#include "SdlWindow.h"

#include <algorithm>

namespace platform::sdl {

namespace {

bool
operator==(const Frame& a, const Frame& b)
{
	return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool
operator==(const SDL_Rect& a, const SDL_Rect& b)
{
	return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

void
Desktop::start(const Driver& driver, int scale, int density)
{
	SDL_Rect usable{0, 0, 1920, 1080};
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
		SDL_GetDisplayBounds(0, &usable);
	fDriver = &driver;
	fScale = scale;
	fDensity = density;
	fUsable = usable;
	fWidestFrame = driver.assumedFrame;
	bool resized;
	set_screen(&resized);
}

bool
Desktop::update(const Frame& widest, bool* resized)
{
	changed = false;
	SDL_Rect usable = fUsable;
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
		usable = fUsable;
	// A screen made smaller (xrandr) with no window manager to say so: SDL keeps the size the
	// screen had at its start, and only the window system knows the new one.
	SDL_Rect screen;
	if (fDriver != nullptr && fDriver->screenBounds != nullptr && fDriver->screenBounds(&screen) &&
		!SDL_IntersectRect(&usable, &screen, &usable))
		usable = screen;
	usable.w = std::max(1, usable.w);
	usable.h = std::max(1, usable.h);
	if (usable == fUsable && widest == fWidestFrame)
		return false;
	fUsable = usable;
	fWidestFrame = widest;
	set_screen(resized);
	return true;
}

// A window's viewport fits the usable area less the widest frame, so that a window as large
// as the screen keeps its title bar and close box on it.
void
Desktop::set_screen(bool* resized)
{
	int scale = fScale.load();
	const Frame& f = fWidestFrame;
	int w = std::max(1, (fUsable.w - f.left - f.right) * fDensity / scale);
	int h = std::max(1, (fUsable.h - f.top - f.bottom) * fDensity / scale);
	*resized = w != fScreenW.load() || h != fScreenH.load();
	fScreenW = w;
	fScreenH = h;
}

// (x, y) moved as little as needed to keep the whole window, the window manager's frame
// included, on the usable part of the screen (a scaled window, or one the player moved, can
// reach past its edges). The top and left edges win where it does not fit: they hold the
// title bar and the menus.
SDL_Point
Desktop::place(const SdlWindow& window, int x, int y) const
{
	int scale = fScale.load();
	int w = window.width * scale, h = window.height * scale;
	const Frame& f = window.frame;
	x = std::min(x, fUsable.x + fUsable.w - f.right - w);
	y = std::min(y, fUsable.y + fUsable.h - f.bottom - h);
	x = std::max(x, fUsable.x + f.left);
	y = std::max(y, fUsable.y + f.top);
	return {x, y};
}

} // namespace platform::sdl

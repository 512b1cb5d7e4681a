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

// How far apart two ranges are, 0 where they meet.
long
gap(long from, long length, long otherFrom, long otherLength)
{
	if (from + length <= otherFrom)
		return otherFrom - (from + length) + 1;
	if (otherFrom + otherLength <= from)
		return from - (otherFrom + otherLength) + 1;
	return 0;
}

long
overlap(long from, long length, long otherFrom, long otherLength)
{
	return std::max(0L,
					std::min(from + length, otherFrom + otherLength) - std::max(from, otherFrom));
}

} // namespace

int
display_for(const std::vector<SDL_Rect>& displays, const SDL_Rect& area)
{
	long cx = long(area.x) + std::max(1, area.w) / 2, cy = long(area.y) + std::max(1, area.h) / 2;
	for (size_t i = 0; i < displays.size(); i++) {
		const SDL_Rect& d = displays[i];
		if (cx >= d.x && cx < long(d.x) + d.w && cy >= d.y && cy < long(d.y) + d.h)
			return int(i);
	}
	int best = -1;
	long bestOverlap = 0, bestGap = 0;
	for (size_t i = 0; i < displays.size(); i++) {
		const SDL_Rect& d = displays[i];
		long covered = overlap(area.x, area.w, d.x, d.w) * overlap(area.y, area.h, d.y, d.h);
		long dx = gap(area.x, area.w, d.x, d.w), dy = gap(area.y, area.h, d.y, d.h);
		long distance = dx * dx + dy * dy;
		bool better = best < 0 || (covered > 0 ? covered > bestOverlap
											   : bestOverlap == 0 && distance < bestGap);
		if (better) {
			best = int(i);
			bestOverlap = covered;
			bestGap = distance;
		}
	}
	return best;
}

SDL_Point
onto_display_of(const std::vector<SDL_Rect>& displays, const SDL_Rect& owner, int x, int y, int w,
				int h)
{
	int to = display_for(displays, owner);
	int from = display_for(displays, {x, y, w, h});
	if (to < 0 || from < 0 || to == from)
		return {x, y};
	const SDL_Rect& a = displays[size_t(from)];
	const SDL_Rect& b = displays[size_t(to)];
	return {x + b.x - a.x, y + b.y - a.y};
}

void
Desktop::start(const Driver& driver, int scale, int density, bool followsOutputs)
{
	fDriver = &driver;
	fScale = scale;
	fFollows = followsOutputs;
	fDensity = density;
	fViewDensity = density;
	fViewScale = scale;
	fDisplays = read_displays();
	fCurrent = 0;
	fUsable = fDisplays.front();
	fWidestFrame = driver.assumedFrame;
	bool resized;
	set_screen(&resized);
}

// Every display's usable area, in SDL's order; the last known first display where SDL knows
// of none.
std::vector<SDL_Rect>
Desktop::read_displays() const
{
	// A screen made smaller (xrandr) with no window manager to say so: SDL keeps the size the
	// screen had at its start, and only the window system knows the new one.
	SDL_Rect screen;
	bool bounded =
		fDriver != nullptr && fDriver->screenBounds != nullptr && fDriver->screenBounds(&screen);
	std::vector<SDL_Rect> displays;
	int count = SDL_GetNumVideoDisplays();
	for (int i = 0; i < count; i++) {
		SDL_Rect usable;
		if (SDL_GetDisplayUsableBounds(i, &usable) != 0 && SDL_GetDisplayBounds(i, &usable) != 0)
			continue;
		if (bounded && !SDL_IntersectRect(&usable, &screen, &usable))
			continue;
		usable.w = std::max(1, usable.w);
		usable.h = std::max(1, usable.h);
		displays.push_back(usable);
	}
	if (displays.empty())
		displays.push_back(bounded ? screen : fUsable);
	return displays;
}

bool
Desktop::update(const Frame& widest, bool* resized)
{
	changed = false;
	std::vector<SDL_Rect> displays = read_displays();
	bool same = displays.size() == fDisplays.size() &&
				std::equal(displays.begin(), displays.end(), fDisplays.begin(),
						   [](const SDL_Rect& a, const SDL_Rect& b) { return a == b; });
	if (same && widest == fWidestFrame)
		return false;
	fDisplays = std::move(displays);
	if (fCurrent >= fDisplays.size())
		fCurrent = 0;
	fUsable = fDisplays[fCurrent];
	fWidestFrame = widest;
	set_screen(resized);
	return true;
}

bool
Desktop::follow(const SDL_Rect& area, int density, int scale)
{
	int index = display_for(fDisplays, area);
	if (index < 0 || density < 1 || scale < 1)
		return false;
	fCurrent = size_t(index);
	fUsable = fDisplays[fCurrent];
	fViewDensity = density;
	fViewScale = scale;
	bool resized = false;
	set_screen(&resized);
	return resized;
}

const SDL_Rect&
Desktop::usable_for(const SDL_Rect& area) const
{
	int index = display_for(fDisplays, area);
	return index >= 0 ? fDisplays[size_t(index)] : fUsable;
}

// A window's viewport fits the usable area less the widest frame, so that a window as large
// as the screen keeps its title bar and close box on it.
void
Desktop::set_screen(bool* resized)
{
	const Frame& f = fWidestFrame;
	int w = std::max(1, (fUsable.w - f.left - f.right) * fViewDensity / fViewScale);
	int h = std::max(1, (fUsable.h - f.top - f.bottom) * fViewDensity / fViewScale);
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
	int w = window.width * window.scale, h = window.height * window.scale;
	const Frame& f = window.frame;
	const SDL_Rect& u = usable_for({x, y, w, h});
	x = std::min(x, u.x + u.w - f.right - w);
	y = std::min(y, u.y + u.h - f.bottom - h);
	x = std::max(x, u.x + f.left);
	y = std::max(y, u.y + f.top);
	return {x, y};
}

} // namespace platform::sdl

// What the SDL backend's main thread tracks of the pointer and the keyboard between events.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>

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
	// The clicks of a press at (x, y) in `window` that SDL counted as `sdlClicks` from an old
	// position: SDL's count goes on only while each press lies within `radius` of the one
	// before, as SDL itself would have it.
	int count_click(uint32_t window, int x, int y, int sdlClicks, int radius)
	{
		bool near = window == clickWindow && std::abs(x - clickX) <= radius &&
					std::abs(y - clickY) <= radius;
		clicks = sdlClicks > 1 && near ? clicks + 1 : 1;
		clickWindow = window;
		clickX = x;
		clickY = y;
		return clicks;
	}

	uint32_t buttons = 0;     // from the button events: SDL_GetMouseState runs ahead of them
	uint32_t pressWindow = 0; // the window that got the first button of the press
	uint32_t lostButtons = 0; // held in buttons, up on the server at the last check
	uint32_t sdlStale = 0;    // released here, still held in SDL's own state
	Clock::time_point reconcileAt = Clock::time_point::max();
	// Whether the windows get every move (a window follows moves with no button held), or
	// only those made with a button held.
	bool everyMove = false;
	// The last press that SDL reported with an old position, as the driver has it: its
	// window, place and count of clicks (count_click).
	uint32_t clickWindow = 0;
	int clickX = 0;
	int clickY = 0;
	int clicks = 0;
	// Consecutive moves in one batch of events, kept as one.
	bool motionPending = false;
	uint32_t motionWindow = 0;
	int motionX = 0;
	int motionY = 0;
	// The last pointer position sent from the server during a press dragged over a popup.
	int dragX = -1;
	int dragY = -1;
};

// Where the window system reported each press and release, kept by a driver until SDL passes
// it on (SDL gives a button event the position of the last move it saw). Main thread only.
class ButtonReports {
public:
	struct Report {
		uint64_t window; // the window system's own handle
		unsigned button; // SDL's number
		bool down;
		int x;
		int y;
	};
	void add(const Report& report)
	{
		if (fReports.size() == kMost)
			fReports.pop_front();
		fReports.push_back(report);
	}
	// The first report of this press or release. The reports before it are dropped: SDL
	// passed them on already, or swallowed them (a press of a button it takes for held).
	std::optional<Report> take(unsigned button, bool down)
	{
		auto it = std::find_if(fReports.begin(), fReports.end(), [&](const Report& r) {
			return r.button == button && r.down == down;
		});
		if (it == fReports.end())
			return std::nullopt;
		Report report = *it;
		fReports.erase(fReports.begin(), it + 1);
		return report;
	}
	void forget(uint64_t window)
	{
		fReports.erase(std::remove_if(fReports.begin(), fReports.end(),
									  [&](const Report& r) { return r.window == window; }),
					   fReports.end());
	}

private:
	// SDL passes a press on in the same batch of events as the window system's report of
	// it: a handful at most are ever waiting.
	static constexpr size_t kMost = 32;
	std::deque<Report> fReports;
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

// The SDL backend's check of its button mask against the server's: a release SDL lost is
// taken only when it is missing at two checks in a row, and a press SDL then swallows is found.
// And where SDL's button positions are old: the window system's reports of presses and
// releases matched to SDL's, and the clicks counted anew.
#include "../platform/backend/sdl/Tracking.h"

#include <InputCodes.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::sdl::ButtonReports;
using platform::sdl::PointerTracking;

constexpr uint32_t kLeft = B_PRIMARY_MOUSE_BUTTON;
constexpr uint32_t kRight = B_SECONDARY_MOUSE_BUTTON;

TEST(SdlPointerCheck, ALostReleaseNeedsTwoChecksAndItsSwallowedPressIsFound)
{
	struct Step {
		uint32_t held; // the server's buttons at this check
		uint32_t lost;
		uint32_t swallowed;
		uint32_t buttons; // the mask after the check
	};
	struct Case {
		const char* name;
		uint32_t buttons; // held here before the first check
		std::vector<Step> steps;
	};
	const Case cases[] = {
		{"held on the server", kLeft, {{kLeft, 0, 0, kLeft}, {kLeft, 0, 0, kLeft}}},
		{"up at two checks", kLeft, {{0, 0, 0, kLeft}, {0, kLeft, 0, 0}}},
		{"up once, then held again",
		 kLeft,
		 {{0, 0, 0, kLeft}, {kLeft, 0, 0, kLeft}, {0, 0, 0, kLeft}}},
		{"lost, then pressed again",
		 kLeft,
		 {{0, 0, 0, kLeft}, {0, kLeft, 0, 0}, {kLeft, 0, kLeft, 0}}},
		{"one of two lost",
		 kLeft | kRight,
		 {{kRight, 0, 0, kLeft | kRight}, {kRight, kLeft, 0, kRight}, {kRight, 0, 0, kRight}}},
	};
	for (const Case& c : cases) {
		PointerTracking pointer;
		pointer.buttons = c.buttons;
		int n = 0;
		for (const Step& step : c.steps) {
			PointerTracking::Missed missed = pointer.compare(step.held);
			EXPECT_EQ(missed.lost, step.lost) << c.name << ", check " << n;
			EXPECT_EQ(missed.swallowed, step.swallowed) << c.name << ", check " << n;
			EXPECT_EQ(pointer.buttons, step.buttons) << c.name << ", check " << n;
			n++;
		}
	}
}

TEST(SdlPointerCheck, EachButtonEventTakesTheWindowSystemsOwnReportOfIt)
{
	constexpr uint64_t kBoard = 7, kMenu = 9;
	struct Take {
		unsigned button;
		bool down;
		int x; // -1: no report
	};
	struct Case {
		const char* name;
		std::vector<ButtonReports::Report> reports;
		std::vector<Take> takes;
	};
	const Case cases[] = {
		{"a click",
		 {{kBoard, 1, true, 10, 0}, {kBoard, 1, false, 11, 0}},
		 {{1, true, 10}, {1, false, 11}, {1, true, -1}}},
		{"two buttons, released the other way round",
		 {{kBoard, 1, true, 1, 0},
		  {kBoard, 3, true, 2, 0},
		  {kBoard, 1, false, 3, 0},
		  {kBoard, 3, false, 4, 0}},
		 {{1, true, 1}, {3, true, 2}, {1, false, 3}, {3, false, 4}}},
		// SDL takes the button for held after a release it lost and passes only the release
		// on: the swallowed press goes with it, the next press is its own.
		{"a swallowed press",
		 {{kBoard, 3, true, 5, 0}, {kBoard, 3, false, 6, 0}, {kBoard, 3, true, 7, 0}},
		 {{3, false, 6}, {3, true, 7}}},
		{"another button's report stays", {{kMenu, 2, true, 8, 0}}, {{1, true, -1}, {2, true, 8}}},
	};
	for (const Case& c : cases) {
		ButtonReports reports;
		for (const ButtonReports::Report& r : c.reports)
			reports.add(r);
		int n = 0;
		for (const Take& t : c.takes) {
			std::optional<ButtonReports::Report> got = reports.take(t.button, t.down);
			EXPECT_EQ(got ? got->x : -1, t.x) << c.name << ", take " << n++;
		}
	}

	ButtonReports reports;
	reports.add({kMenu, 1, true, 1, 0});
	reports.add({kBoard, 1, false, 2, 0});
	reports.forget(kMenu);
	EXPECT_FALSE(reports.take(1, true)) << "a destroyed window's reports go with it";
	for (int i = 0; i < 100; i++)
		reports.add({kBoard, 1, true, i, 0});
	std::optional<ButtonReports::Report> last = reports.take(1, true);
	ASSERT_TRUE(last);
	EXPECT_GT(last->x, 0) << "the oldest of many unclaimed reports are dropped";
}

TEST(SdlPointerCheck, ClicksCountedFromOldPositionsAreCountedAgainWhereThePressesWere)
{
	struct Press {
		uint32_t window;
		int x;
		int sdlClicks;
		int clicks;
	};
	// SDL counted every press here from one old position: near each other to it.
	const std::vector<Press> presses = {
		{1, 100, 1, 1}, {1, 110, 2, 2}, {1, 300, 3, 1}, {1, 290, 4, 2},
		{2, 290, 5, 1}, {2, 290, 1, 1}, {2, 290, 2, 2},
	};
	PointerTracking pointer;
	int n = 0;
	for (const Press& p : presses)
		EXPECT_EQ(pointer.count_click(p.window, p.x, 50, p.sdlClicks, 32), p.clicks)
			<< "press " << n++;
}

} // namespace

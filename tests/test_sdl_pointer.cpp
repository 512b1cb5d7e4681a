// The SDL backend's check of its button mask against the server's: a release SDL lost is
// taken only when it is missing at two checks in a row, and a press SDL then swallows is found.
#include "../platform/backend/sdl/Tracking.h"

#include <InputCodes.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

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

} // namespace

// The display a window is on, which places it and its menus: the one under its centre, else
// the one it overlaps most, else the nearest, so that a window whose output went comes back.
#include "../platform/backend/sdl/Desktop.h"

#include <gtest/gtest.h>

namespace sdl = platform::sdl;

TEST(Desktop, AWindowIsOnTheDisplayUnderItsCentreElseTheNearest)
{
	const std::vector<SDL_Rect> sideBySide = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
	// A smaller second display below the first, its left edge further right.
	const std::vector<SDL_Rect> stacked = {{0, 0, 1920, 1080}, {400, 1080, 1024, 768}};
	const std::vector<SDL_Rect> unplugged = {{0, 0, 1280, 1024}};
	const struct {
		const char* what;
		const std::vector<SDL_Rect>& displays;
		SDL_Rect window;
		int display;
	} cases[] = {
		{"on the first", sideBySide, {200, 200, 152, 215}, 0},
		{"on the second", sideBySide, {1400, 200, 152, 215}, 1},
		{"across, centre on the first", sideBySide, {1100, 200, 300, 215}, 0},
		{"across, centre on the second", sideBySide, {1200, 200, 300, 215}, 1},
		{"centre above both, most over the second", sideBySide, {1250, -300, 400, 400}, 1},
		{"far right of both", sideBySide, {4000, 500, 152, 215}, 1},
		{"far left of both", sideBySide, {-4000, 500, 152, 215}, 0},
		{"below the second", sideBySide, {2000, 3000, 152, 215}, 1},
		{"on the lower one", stacked, {500, 1200, 280, 343}, 1},
		{"right of the lower one, nearer it", stacked, {1600, 1300, 152, 215}, 1},
		{"just below the first, far from the lower one", stacked, {1800, 1100, 100, 100}, 0},
		{"its display unplugged", unplugged, {1400, 200, 152, 215}, 0},
		{"of no size, on the second", sideBySide, {1300, 10, 0, 0}, 1},
	};
	for (const auto& c : cases)
		EXPECT_EQ(sdl::display_for(c.displays, c.window), c.display) << c.what;
	EXPECT_EQ(sdl::display_for({}, {0, 0, 10, 10}), -1);
}

// A window placed as on a single screen (a dialog at (100, 100)) opens on the display of the
// window it belongs to, as far in from that display's corner as it asked to be from the first's.
TEST(Desktop, AWindowOpensOnTheDisplayOfTheWindowItBelongsTo)
{
	const std::vector<SDL_Rect> sideBySide = {{0, 0, 800, 600}, {800, 0, 400, 300}};
	const std::vector<SDL_Rect> stacked = {{0, 0, 1920, 1080}, {400, 1080, 1024, 768}};
	const struct {
		const char* what;
		const std::vector<SDL_Rect>& displays;
		SDL_Rect owner;
		SDL_Point wish, at;
	} cases[] = {
		{"both on the first", sideBySide, {200, 200, 152, 215}, {100, 100}, {100, 100}},
		{"owner on the second", sideBySide, {1000, 37, 152, 215}, {100, 100}, {900, 100}},
		{"already on the owner's", sideBySide, {1000, 37, 152, 215}, {850, 10}, {850, 10}},
		{"owner on the lower one", stacked, {500, 1200, 280, 343}, {100, 100}, {500, 1180}},
		{"owner off every display: the nearest",
		 sideBySide,
		 {3000, 50, 152, 215},
		 {100, 100},
		 {900, 100}},
	};
	for (const auto& c : cases) {
		SDL_Point at = sdl::onto_display_of(c.displays, c.owner, c.wish.x, c.wish.y, 201, 151);
		EXPECT_EQ(at.x, c.at.x) << c.what;
		EXPECT_EQ(at.y, c.at.y) << c.what;
	}
	SDL_Point alone = sdl::onto_display_of({}, {0, 0, 10, 10}, 100, 100, 201, 151);
	EXPECT_EQ(alone.x, 100);
	EXPECT_EQ(alone.y, 100);
}

// The display scale's choice: the setting's accepted forms, the DPI rule, and which choice each
// window then takes from the output it is on.
#include "../platform/backend/sdl/DisplayScale.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sdl = platform::sdl;

TEST(DisplayScale, SettingIsOneDigitFromOneToThree)
{
	struct Case {
		const char* text;
		bool valid;
		int scale;
	};
	const Case cases[] = {
		{"1", true, 1},     {"2", true, 2},   {"3", true, 3},    {"0", false, 0},
		{"4", false, 0},    {"", false, 0},   {"2x", false, 0},  {"02", false, 0},
		{" 2", false, 0},   {"-1", false, 0}, {"1.5", false, 0}, {"abc", false, 0},
		{"\xff", false, 0},
	};
	for (const Case& c : cases) {
		int scale = -7;
		EXPECT_EQ(sdl::parse_scale(c.text, &scale), c.valid) << '"' << c.text << '"';
		EXPECT_EQ(scale, c.valid ? c.scale : -7) << '"' << c.text << '"';
	}
	int untouched = -7;
	EXPECT_FALSE(sdl::parse_scale(nullptr, &untouched));
	EXPECT_EQ(untouched, -7);
}

TEST(DisplayScale, DpiOver96RoundedHalfUpWithinOneToThree)
{
	const struct {
		float dpi;
		int scale;
	} cases[] = {
		{0.0f, 1},   {-96.0f, 1},  {__builtin_nanf(""), 1},
		{72.0f, 1},  {96.0f, 1},   {120.0f, 1},
		{143.9f, 1}, {144.0f, 2},  {168.0f, 2},
		{192.0f, 2}, {239.9f, 2},  {240.0f, 3},
		{288.0f, 3}, {1000.0f, 3}, {__builtin_inff(), 3},
	};
	for (const auto& c : cases)
		EXPECT_EQ(sdl::scale_from_dpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScale, GdkScaleIsAWholeNumberKeptWithinOneToThree)
{
	const struct {
		const char* text;
		int scale; // 0: no scale said
	} cases[] = {
		{"1", 1},  {"2", 2},   {"3", 3},  {"4", 3},  {"12", 3},    {"99999999999999999999", 3},
		{"0", 0},  {"", 0},    {"-2", 0}, {"2x", 0}, {"1.5", 0},   {" 2", 0},
		{"02", 0}, {"abc", 0}, {"2 ", 0}, {"+2", 0}, {nullptr, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(sdl::scale_from_gdk(c.text), c.scale) << (c.text ? c.text : "(unset)");
}

// A window on an output of a fractional scale (Wayland through SDL's viewport) is drawn at
// the next whole density and shown scaled down; a whole scale is drawn as it is; sizes that
// say nothing give 1, and no density passes 8.
TEST(DisplayScale, DrawingDensityIsTheOutputsRoundedUp)
{
	for (int quarter = 4; quarter <= 12; quarter++) {
		float factor = float(quarter) / 4;
		int expected = (quarter + 3) / 4;
		for (int units : {16, 151, 152, 213, 999, 16007}) {
			// SDL rounds the drawable either way.
			for (float rounding : {-0.49f, 0.0f, 0.49f}) {
				int pixels = int(std::lround(float(units) * factor + rounding));
				EXPECT_EQ(sdl::drawing_density(units, pixels), expected)
					<< "scale " << factor << ", " << units << " units, " << pixels << " pixels";
			}
		}
	}
	const struct {
		int units, pixels, density;
	} odd[] = {
		{0, 0, 1},   {0, 100, 1}, {-5, 10, 1},      {10, -5, 1}, {10, 0, 1}, {10, 9, 1},
		{10, 10, 1}, {10, 81, 8}, {10, 1000000, 8}, {1, 2, 2},   {2, 3, 2},  {1000, 1001, 1},
	};
	for (const auto& c : odd) {
		EXPECT_EQ(sdl::drawing_density(c.units, c.pixels), c.density)
			<< c.units << " units, " << c.pixels << " pixels";
	}
}

// Only a scale that is the outputs' own follows each window to the output it is on (monitors
// of different scales on Wayland); a setting or the desktop's own scale holds for every window.
TEST(DisplayScale, OnlyTheOutputsScaleFollowsTheWindowsOutput)
{
	const struct {
		const char* setting; // FIELDWARDEN_SCALE; null: unset
		int desktop, output;
		int scale;
		bool follows;
	} cases[] = {
		{nullptr, 0, 2, 2, true}, {nullptr, 0, 1, 1, true},  {nullptr, 0, 5, 3, true},
		{"", 0, 2, 2, true},      {"x", 0, 2, 2, true},      {"1", 0, 2, 1, false},
		{"3", 2, 2, 3, false},    {nullptr, 2, 1, 2, false}, {nullptr, 0, 0, 1, false},
	};
	for (const auto& c : cases) {
		Environment env;
		env.Set("FIELDWARDEN_SCALE",
				c.setting != nullptr ? std::optional<std::string>(c.setting) : std::nullopt);
		bool follows = !c.follows;
		EXPECT_EQ(sdl::choose_scale(c.desktop, c.output, &follows), c.scale)
			<< (c.setting ? c.setting : "(unset)") << ", desktop " << c.desktop << ", output "
			<< c.output;
		EXPECT_EQ(follows, c.follows) << (c.setting ? c.setting : "(unset)") << ", desktop "
									  << c.desktop << ", output " << c.output;
	}
}

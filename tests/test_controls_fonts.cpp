// Fonts: the plain and bold faces, their metrics, anti-aliased drawing on the baseline, and
// a clear message when no font is installed.
#include "Pixels.h"

#include "../platform/backend/font/Text.h"

#include <Application.h>
#include <Font.h>
#include <Headless.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test = platform::test;

namespace {

TEST(ControlsFonts, FacesLookedUpAheadOnTheirThreadMeasureTheSame)
{
	platform::text::start_lookup();
	platform::text::start_lookup();
	EXPECT_EQ(be_plain_font->StringWidth("Beginner"), 54);
	EXPECT_EQ(be_bold_font->StringWidth("Beginner"), 62);
}

TEST(ControlsFonts, PlainAndBoldMeasureTextAtTwelvePixels)
{
	EXPECT_EQ(be_plain_font->Size(), 12);
	EXPECT_FALSE(be_plain_font->IsBold());
	EXPECT_TRUE(be_bold_font->IsBold());
	// DejaVu Sans: "Beginner" is 54 pixels plain and 62 bold at 12 px.
	EXPECT_EQ(be_plain_font->StringWidth("Beginner"), 54);
	EXPECT_EQ(be_bold_font->StringWidth("Beginner"), 62);
	EXPECT_EQ(be_plain_font->StringWidth(""), 0);
	EXPECT_EQ(be_plain_font->StringWidth(nullptr), 0);
	BFont large(*be_plain_font);
	large.SetSize(24);
	EXPECT_GT(large.StringWidth("Beginner"), 100);

	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_EQ(height.ascent, 12);
	EXPECT_EQ(height.descent, 2);
	EXPECT_GE(height.leading, 0);
}

class TextView : public BView {
public:
	TextView() : BView(BRect(0, 0, 99, 39), "text", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}
	void Draw(BRect) override
	{
		SetHighColor(255, 0, 0);
		DrawString("Be", BPoint(10, 25));
	}
};

TEST(ControlsFonts, DrawStringBlendsTheHighColourOntoItsBaseline)
{
	test::use_virtual_clock();
	BApplication app("application/x-vnd.fieldwarden-test");
	auto* window = new BWindow(BRect(0, 0, 99, 39), "Text", B_TITLED_WINDOW, 0);
	window->AddChild(new TextView());
	window->Show();
	test::settle();
	fwtest::Image image = fwtest::Capture(window, 0, 0, 100, 40);
	int full = 0, partial = 0, top = 99, bottom = -1, left = 99;
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) {
			uint32_t p = image.At(x, y);
			if (p == fwtest::Rgb(255, 255, 255))
				continue;
			int r = int(p >> 16) & 0xff, g = int(p >> 8) & 0xff, b = int(p) & 0xff;
			EXPECT_TRUE(r == 255 && g == b) << "only shades of red, at (" << x << ", " << y << ")";
			(g == 0 ? full : partial)++;
			top = std::min(top, y);
			bottom = std::max(bottom, y);
			left = std::min(left, x);
		}
	}
	EXPECT_GT(full, 5);
	EXPECT_GT(partial, 5) << "anti-aliased edges";
	EXPECT_EQ(bottom, 25) << "letters without descenders stand on the baseline row";
	EXPECT_GE(top, 25 - 12);
	EXPECT_GE(left, 10);
	EXPECT_LE(left, 12);
	if (window->Lock())
		window->Quit();
	test::settle();
}

TEST(ControlsFontsDeathTest, WithoutAnyFontTheProgramNamesThePackageAndRuns)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	std::filesystem::create_directories(FW_TEST_OUTPUT_DIR);
	std::string config = std::string(FW_TEST_OUTPUT_DIR) + "/no-fonts.conf";
	if (FILE* f = fopen(config.c_str(), "w")) {
		fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
		fclose(f);
	}
	EXPECT_EXIT(
		{
			setenv("FONTCONFIG_FILE", config.c_str(), 1);
			setenv("FONTCONFIG_PATH", FW_TEST_OUTPUT_DIR, 1);
			test::use_virtual_clock();
			BApplication app("application/x-vnd.fieldwarden-test");
			auto* window = new BWindow(BRect(0, 0, 99, 39), "Text", B_TITLED_WINDOW, 0);
			window->AddChild(new TextView());
			window->Show();
			test::settle();
			float width = be_bold_font->StringWidth("Okay");
			bool blank = test::pixel(window, 12, 20) == make_color(255, 255, 255);
			if (window->Lock())
				window->Quit();
			test::settle();
			exit(width > 0 && blank ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "no font found.*fonts-dejavu-core");
}

} // namespace

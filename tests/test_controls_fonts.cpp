// Fonts: the faces found by their packaged path (a face without Latin letters never taken),
// their metrics, anti-aliased drawing on the baseline, and a clear message when no font is
// installed.
#include "Pixels.h"

#include "../platform/backend/font/Text.h"

#include <AppDefs.h>
#include <Application.h>
#include <Font.h>
#include <Headless.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace test = platform::test;

namespace {

// The second start_lookup() checks that a repeated call does no harm. The widths are the same 54
// and 62 that the next test expects without calling it.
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
	// Empty text and a null pointer both have to measure zero.
	EXPECT_EQ(be_plain_font->StringWidth(""), 0);
	EXPECT_EQ(be_plain_font->StringWidth(nullptr), 0);
	// A copy is resized so that the shared be_plain_font stays at 12 for the other tests. Twice
	// the size should give about 2 x 54 = 108 pixels; the bound of 100 leaves room for rounding.
	BFont large(*be_plain_font);
	large.SetSize(24);
	EXPECT_GT(large.StringWidth("Beginner"), 100);

	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_EQ(height.ascent, 12);
	EXPECT_EQ(height.descent, 2);
	EXPECT_GE(height.leading, 0);
}

// Pure red on white makes blending easy to check, since red stays at 255 while green and blue fall
// together. The baseline is row 25 and the text starts at column 10; the drawing test's bounds
// come from these numbers.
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

// Text drawn on every backend.
class ControlsFontsDrawing : public fwtest::BackendTest {};

TEST_P(ControlsFontsDrawing, DrawStringBlendsTheHighColourOntoItsBaseline)
{
	test::use_virtual_clock();
	BApplication app("application/x-vnd.fieldwarden-test");
	auto* window = new BWindow(BRect(0, 0, 99, 39), "Text", B_TITLED_WINDOW, 0);
	window->AddChild(new TextView());
	window->Show();
	test::settle();
	fwtest::Image image = fwtest::Capture(window, 0, 0, 100, 40);
	// The starting values give way to the first painted pixel: top and left start high, bottom
	// starts below zero. If nothing is drawn, the counts stay at 0 and the checks after the loop
	// fail.
	int full = 0, partial = 0, top = 99, bottom = -1, left = 99;
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) {
			uint32_t p = image.At(x, y);
			if (p == fwtest::Rgb(255, 255, 255))
				continue;
			int r = int(p >> 16) & 0xff, g = int(p >> 8) & 0xff, b = int(p) & 0xff;
			// Half coverage of red over white gives about (255, 127, 127), and full coverage gives
			// (255, 0, 0). Green equal to 0 therefore counts as full, and any other shade as
			// partial.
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
	// The 12 is the plain font's ascent, as measured above, so no ink may lie above row 13.
	EXPECT_GE(top, 25 - 12);
	EXPECT_GE(left, 10);
	EXPECT_LE(left, 12);
	// Quit() is called with the lock held and no Unlock() follows, because the window goes away
	// with it. The settle() after it runs while the application still exists.
	if (window->Lock())
		window->Quit();
	test::settle();
}

namespace fs = std::filesystem;

constexpr const char* kDebianFolder = "/usr/share/fonts/truetype/dejavu";
// A Type 1 face with dingbats and no letters (fonts-urw-base35): what fontconfig answers
// for "sans-serif" where no other font is installed.
constexpr const char* kSymbolFace = "/usr/share/fonts/X11/Type1/D050000L.pfb";

// Font folders under the test's output folder, removed with it.
class FontFolders {
public:
	// Named by the test: a death test's child makes the same folders again.
	FontFolders()
		: fRoot(fs::path(FW_TEST_OUTPUT_DIR) /
				("fonts-" +
				 std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
	{
		// Leftovers have to go first: create_symlink() throws if the link is already there, as it
		// would be after an interrupted run or in a death test's child.
		fs::remove_all(fRoot);
		// "empty" gets no file at all, which makes it a folder that exists but offers no face.
		for (const char* folder : {"both", "plain-only", "symbol", "not-a-font", "empty"})
			fs::create_directories(fRoot / folder);
		for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
			fs::create_symlink(fs::path(kDebianFolder) / file, fRoot / "both" / file);
		// The bold face is left out on purpose, for the case in which the plain one has to serve
		// alone.
		fs::create_symlink(fs::path(kDebianFolder) / "DejaVuSans.ttf",
						   fRoot / "plain-only" / "DejaVuSans.ttf");
		// The symbol face under the names a packaged DejaVu would have.
		for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
			fs::copy_file(kSymbolFace, fRoot / "symbol" / file);
		if (FILE* f = fopen((fRoot / "not-a-font" / "DejaVuSans.ttf").c_str(), "w")) {
			fputs("not a font\n", f);
			fclose(f);
		}
	}
	// remove_all() deletes the links themselves and does not follow them, so the installed fonts
	// stay.
	~FontFolders() { fs::remove_all(fRoot); }
	std::string operator()(const char* folder) const { return (fRoot / folder).string(); }
	const fs::path fRoot;
};

TEST(ControlsFonts, TheFirstPackagedFolderWithLatinFacesIsTakenElseFontconfigIsAsked)
{
	// Both fonts are checked before FontFolders is made, because its constructor copies the symbol
	// face and would throw if that were absent.
	ASSERT_TRUE(fs::exists(fs::path(kDebianFolder) / "DejaVuSans-Bold.ttf"))
		<< "fonts-dejavu-core (scripts/install-deps test)";
	ASSERT_TRUE(fs::exists(kSymbolFace)) << "fonts-urw-base35 (scripts/install-deps test)";
	FontFolders at;
	struct Case {
		const char* what;
		std::vector<std::string> folders;
		std::string plain, bold;
	};
	std::string debianPlain = std::string(kDebianFolder) + "/DejaVuSans.ttf";
	std::string debianBold = std::string(kDebianFolder) + "/DejaVuSans-Bold.ttf";
	// Order matters in each list. In the third case "both" comes last and does have a bold face,
	// yet the expected bold is empty: the faces are taken from one folder and not gathered from
	// several.
	const Case cases[] = {
		{"the first folder that has the faces",
		 {"/nonexistent", at("empty"), at("both"), kDebianFolder},
		 at("both") + "/DejaVuSans.ttf",
		 at("both") + "/DejaVuSans-Bold.ttf"},
		{"a symbol face by DejaVu's name is passed over",
		 {at("symbol"), at("both")},
		 at("both") + "/DejaVuSans.ttf",
		 at("both") + "/DejaVuSans-Bold.ttf"},
		{"a file that is no font is passed over; without a bold face the plain one serves",
		 {at("not-a-font"), at("plain-only"), at("both")},
		 at("plain-only") + "/DejaVuSans.ttf",
		 ""},
		{"no packaged folder: fontconfig's DejaVu Sans", {at("empty")}, debianPlain, debianBold},
	};
	for (const Case& c : cases) {
		platform::text::Faces faces = platform::text::find_faces(c.folders);
		// canonical() follows links, so paths are compared by the file they finally lead to. It
		// throws for a path that does not exist, which is why an empty bold path is compared as
		// plain text instead.
		EXPECT_EQ(fs::canonical(faces.plain), fs::canonical(c.plain)) << c.what;
		if (c.bold.empty())
			EXPECT_EQ(faces.bold, "") << c.what;
		else
			EXPECT_EQ(fs::canonical(faces.bold), fs::canonical(c.bold)) << c.what;
		EXPECT_EQ(faces.family, "DejaVu Sans") << c.what;
	}
}

// A death test's child is a forked process: none in the browser build (no fork there).
#if GTEST_HAS_DEATH_TEST
TEST(ControlsFontsDeathTest, WithOnlyASymbolFontTheProgramNamesThePackageInAMessageBoxAndRuns)
{
	// In this style the child runs the test program afresh up to the EXPECT_EXIT, so it does not
	// inherit fonts that the parent has already looked up.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	FontFolders at;
	// fontconfig sees the symbol face alone.
	std::string config = (at.fRoot / "symbol.conf").string();
	if (FILE* f = fopen(config.c_str(), "w")) {
		// The cache folder also lies under the test's own root, so it is removed with the rest.
		fprintf(f,
				"<?xml version=\"1.0\"?>\n<fontconfig><dir>%s</dir>"
				"<cachedir>%s</cachedir></fontconfig>\n",
				at("symbol").c_str(), (at.fRoot / "fc-cache").c_str());
		fclose(f);
	}
	// The environment and the font folders are set before the application starts and before any
	// text is measured. The child exits with 0 only if three things hold: text still has a width,
	// the pixel at (12, 20), where "Be" would stand, is still white, and exactly one notice names
	// the package. The quit message is posted before Run() so that the loop ends by itself. The
	// last argument is matched against what the child wrote to standard error.
	EXPECT_EXIT(
		{
			setenv("FONTCONFIG_FILE", config.c_str(), 1);
			platform::text::set_font_folders({at("symbol"), at("empty")});
			test::use_virtual_clock();
			BApplication app("application/x-vnd.fieldwarden-test");
			auto* window = new BWindow(BRect(0, 0, 99, 39), "Text", B_TITLED_WINDOW, 0);
			window->AddChild(new TextView());
			window->Show();
			test::settle();
			float width = be_bold_font->StringWidth("Okay");
			bool blank = test::pixel(window, 12, 20) == make_color(255, 255, 255);
			// The loop tells the player too, in the window system's own message box.
			be_app->PostMessage(B_QUIT_REQUESTED);
			app.Run();
			std::vector<std::string> notices = test::notices();
			bool told =
				notices.size() == 1 && notices[0].find("fonts-dejavu-core") != std::string::npos;
			exit(width > 0 && blank && told ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "No font found.*fonts-dejavu-core");
}
#endif

} // namespace

// Only the TEST_P suite needs this; the plain TEST cases above register themselves.
FW_CONTRACT_SUITE(ControlsFontsDrawing);

// Tests of the board view's presentation: construction, layout, and the pixels of the
// frame, panel, counters, face and cells in the states of a game.
#include "BoardFixture.h"
#include "BoardPixels.h"

#include <DigitView.h>

#include <Message.h>
#include <Picture.h>

namespace test = platform::test;

namespace {

TEST_F(BoardFixture, ConstructionMakesTheCountersAndTheFaceButton)
{
	Open(8, 8);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fView->ResizingMode(), uint32(B_FOLLOW_ALL_SIDES));
	EXPECT_EQ(fView->Flags(), uint32(B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE));
	EXPECT_EQ(fView->ViewColor(), B_TRANSPARENT_32_BIT);

	DigitView* mines = fView->MineCounter();
	DigitView* time = fView->TimeCounter();
	EXPECT_STREQ(mines->Name(), "MineCount");
	EXPECT_EQ(mines->Frame(), BRect(16, 15, 56, 39));
	EXPECT_EQ(mines->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
	EXPECT_STREQ(time->Name(), "Time");
	EXPECT_EQ(time->Frame(), BRect(151 - 58, 15, 151 - 18, 39));
	EXPECT_EQ(time->ResizingMode(), uint32(B_FOLLOW_RIGHT | B_FOLLOW_TOP));

	BPictureButton* face = Probe().FaceButton();
	ASSERT_NE(face, nullptr);
	EXPECT_STREQ(face->Name(), "Smiley");
	EXPECT_EQ(face->Parent(), fView);
	EXPECT_EQ(face->Frame(), BRect(151 / 2.0f - 12, 15, 151 / 2.0f + 12, 39));
	EXPECT_EQ(face->ResizingMode(), uint32(B_FOLLOW_TOP | B_FOLLOW_H_CENTER));
	EXPECT_EQ(face->EnabledOff(), Probe().FaceNormal());
	EXPECT_EQ(face->EnabledOn(), Probe().FacePressed());
	ASSERT_NE(face->Message(), nullptr);
	EXPECT_EQ(face->Message()->what, uint32(MSG_NEW_GAME));
	EXPECT_EQ(fView->CountChildren(), 3);

	EXPECT_TRUE(Probe().GameOver());
	EXPECT_EQ(Probe().Width(), 0);
	EXPECT_EQ(Probe().MineField(), nullptr);
	fWindow->Unlock();
}

// The main window first makes the view 100 pixels wide, then sizes the window to the board.
TEST_F(BoardFixture, CountersAndFaceFollowTheWindowSize)
{
	fWindow = new BWindow(BRect(0, 0, 100, 100), "Board", B_TITLED_WINDOW, 0);
	fView = new MineView(BRect(0, 0, 100, 100), "Main View");
	fWindow->AddChild(fView);
	EXPECT_EQ(Probe().FaceButton()->Frame(), BRect(38, 15, 62, 39));
	fWindow->Show();
	ASSERT_TRUE(fWindow->Lock());
	fWindow->ResizeTo(503, 322);
	EXPECT_EQ(fView->Bounds(), BRect(0, 0, 503, 322));
	EXPECT_EQ(fView->TimeCounter()->Frame(), BRect(503 - 58, 15, 503 - 18, 39));
	EXPECT_EQ(fView->MineCounter()->Frame(), BRect(16, 15, 56, 39));
	EXPECT_EQ(Probe().FaceButton()->Frame(), BRect(503 / 2.0f - 12, 15, 503 / 2.0f + 12, 39));
	fView->NewGame(LEVEL_EXPERT, 30, 16, 99);
	fWindow->Unlock();
	test::settle();
	EXPECT_TRUE(fwtest::MatchesWindow(
		fWindow, 0, 0,
		fwtest::BoardImage(30, 16, std::vector<std::string>(16, std::string(30, '#')), "099", "000",
						   0),
		"expert"));
}

TEST_F(BoardFixture, BeforeTheFirstGameFrameMarginAndPanelButNoCells)
{
	Open(8, 8);
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 0, 0, fwtest::BoardImage(8, 8, {}, "000", "000", 0),
									  "no-game"));
	// Nothing was drawn where cells go: the area is of one colour.
	rgb_color first = test::pixel(fWindow, 12, 55);
	for (int y = 55; y <= 16 * 8 + 54; y++) {
		for (int x = 12; x <= 16 * 8 + 11; x++)
			ASSERT_EQ(test::pixel(fWindow, x, y), first) << "(" << x << ", " << y << ")";
	}
}

struct LookCase {
	const char* name;
	std::vector<std::string> board; // set-up rows; empty: a real Beginner game
	std::vector<std::pair<int32, int32>> uncover;
	std::vector<std::string> look;
	const char* mineCount;
	int face;
};

std::ostream&
operator<<(std::ostream& out, const LookCase& c)
{
	return out << c.name;
}

const LookCase kLookCases[] = {
	{"BeforeAnyMove", {}, {}, std::vector<std::string>(8, "########"), "010", 0},
	{"AfterAFlood",
	 {"*.......", "........", "...f....", "........", "......*.", "........", "*.......",
	  ".......*"},
	 {{7, 0}},
	 {"#1000000", "11000000", "000F0000", "00000111", "000001##", "1100011#", "#100001#",
	  "#100001#"},
	 "003",
	 0},
	{"AfterAWin",
	 {"*.......", "........", "........", "........", "........", "........", "........",
	  ".......F"},
	 {{4, 4}},
	 {"F1000000", "11000000", "00000000", "00000000", "00000000", "00000000", "00000011",
	  "0000001F"},
	 "000",
	 2},
	{"AfterALoss",
	 {"*.......", "........", "..f.....", "........", "....F...", "........", "........",
	  ".......*"},
	 {{1, 1}, {7, 7}},
	 {"*#######", "#1######", "##W#####", "########", "####F###", "########", "########",
	  "#######X"},
	 "001",
	 3},
};

class BoardLook : public BoardFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(BoardLook, MatchesTheImagesAndTheLayout)
{
	const LookCase& c = GetParam();
	if (c.board.empty())
		Start(LEVEL_BEGINNER, 8, 8, 10);
	else
		StartWith(LEVEL_CUSTOM, c.board);
	ASSERT_TRUE(fWindow->Lock());
	for (auto [x, y] : c.uncover)
		fView->Uncover(x, y);
	ASSERT_EQ(Probe().Look(), c.look);
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(fView->Bounds(), BRect(0, 0, 151, 194));
	EXPECT_TRUE(fwtest::MatchesWindow(
		fWindow, 0, 0, fwtest::BoardImage(8, 8, c.look, c.mineCount, "000", c.face), c.name));
}

INSTANTIATE_TEST_SUITE_P(Beginner, BoardLook, ::testing::ValuesIn(kLookCases),
						 [](const ::testing::TestParamInfo<LookCase>& info) {
							 return info.param.name;
						 });

// Cells drawn at once by the rules, before any redraw of the whole view.
TEST_F(BoardFixture, ChangedCellsAreDrawnAtOnce)
{
	// Eight columns: on narrower boards the face button covers the mine counter.
	StartWith(LEVEL_CUSTOM, {"*.......", "........"});
	ASSERT_TRUE(fWindow->Lock());
	fView->ToggleFlag(0, 0);
	fWindow->Unlock();
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 12, 55, fwtest::CellImage('F'), "flag"));
	EXPECT_EQ(fwtest::CounterText(fWindow, fView->MineCounter()), "000");
	ASSERT_TRUE(fWindow->Lock());
	fView->Uncover(1, 0);
	fWindow->Unlock();
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 28, 55, fwtest::CellImage('1'), "one"));
}

// A flood over a board far larger than the screen, scrolled to its middle beneath a pinned
// panel: it makes one drawing call for each opened cell that shows and none for the rest,
// and leaves the pixels a redraw of the whole view gives.
TEST_F(BoardFixture, AFloodDrawsTheCellsThatShowAndNoOther)
{
	test::set_screen_size(640, 480);
	// A flag on a safe cell keeps the game from being won, so no redraw follows the flood.
	std::vector<std::string> rows(200, std::string(300, '.'));
	rows[10][20] = '*';
	rows[150][250] = '*';
	rows[199][0] = 'f';
	StartWith(LEVEL_CUSTOM, rows);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->SetPinnedHeight(52);
	fWindow->Unlock();
	test::scroll_to(fWindow, 2000, 1200);
	test::settle();
	// The window's part that shows below the band, and the cells it meets.
	BPoint topLeft = test::window_point(fWindow, 0, 52);
	BPoint bottomRight = test::window_point(fWindow, 639, 479);
	int firstColumn = (int(topLeft.x) - 12) / 16;
	int lastColumn = (int(bottomRight.x) - 12) / 16;
	int firstRow = (int(topLeft.y) - 55) / 16;
	int lastRow = (int(bottomRight.y) - 55) / 16;
	ASSERT_GT(firstColumn, 0);
	ASSERT_LT(lastRow, 199);

	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	uint64 before = test::drawing_calls(fWindow);
	fView->Uncover(299, 0);
	uint64 calls = test::drawing_calls(fWindow) - before;
	ASSERT_FALSE(probe.GameOver());
	int32 shownOpened = 0;
	for (int32 x = firstColumn; x <= lastColumn; x++) {
		for (int32 y = firstRow; y <= lastRow; y++)
			shownOpened += probe.State(x, y) == CELL_UNCOVERED;
	}
	EXPECT_EQ(probe.Covered(), 3);
	EXPECT_EQ(calls, uint64(shownOpened));
	fWindow->Unlock();

	test::settle();
	fwtest::Image flooded = fwtest::CaptureSurface(fWindow, 0, 0, 640, 480);
	ASSERT_TRUE(fWindow->Lock());
	fView->Invalidate();
	fWindow->Unlock();
	test::settle();
	EXPECT_TRUE(fwtest::MatchesSurface(fWindow, 0, 0, flooded, "flood"));
	test::set_screen_size(1920, 1080);
}

// An update that meets a cell only in its right and bottom halves still draws the cell there:
// the first column and row it touches are cut down, not rounded.
TEST_F(BoardFixture, AnUpdateInTheLowerRightQuarterOfACellRedrawsIt)
{
	StartWith(LEVEL_CUSTOM, {"*.......", "...f....", "........"});
	const int left = 12 + 16 * 3;
	const int top = 55 + 16 * 1;
	ASSERT_TRUE(fWindow->Lock());
	fView->SetHighColor(0, 255, 0);
	fView->FillRect(BRect(left, top, left + 15, top + 15));
	fView->Invalidate(BRect(left + 8, top + 8, left + 15, top + 15));
	fWindow->Unlock();
	test::settle();

	fwtest::Image expected = fwtest::CellImage('F');
	for (int y = 0; y < 16; y++) {
		for (int x = 0; x < 16; x++) {
			if (x < 8 || y < 8)
				expected.Set(x, y, fwtest::kAnyPixel);
		}
	}
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, left, top, expected, "quarter"));
}

// Each of the five pictures, replayed into the view at a spot of the panel.
TEST_F(BoardFixture, FacePicturesAreRecordedFromTheFaceImages)
{
	Open(8, 8);
	struct PictureCase {
		BPicture* picture;
		int face;
		bool raised;
	};
	BoardProbe probe = Probe();
	const PictureCase pictures[] = {{probe.FaceNormal(), 0, true},
									{probe.FacePressed(), 0, false},
									{probe.FaceSurprised(), 1, true},
									{probe.FaceWin(), 2, true},
									{probe.FaceLoss(), 3, true}};
	for (const PictureCase& p : pictures) {
		ASSERT_TRUE(fWindow->Lock());
		fView->DrawPicture(p.picture, BPoint(12, 60));
		fWindow->Unlock();
		EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 12, 60, fwtest::FacePicture(p.face, p.raised),
										  "face-" + std::to_string(p.face) +
											  (p.raised ? "-raised" : "-sunken")));
	}
}

} // namespace

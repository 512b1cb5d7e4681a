// Tests of the main window: start-up, menus, levels and window size, new games, the
// best-times commands and the clear question, and quitting.
// BoardProbe.h uses BWindow without including it.
#include <Window.h>

#include "BoardPixels.h"
#include "BoardProbe.h"

#include <CustomWindow.h>
#include <GameDefs.h>
#include <HSWindow.h>
#include <HighScores.h>
#include <MineView.h>
#include <MineWindow.h>
#include <QuitSignals.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Headless.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PictureButton.h>
#include <StringView.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include "ShellSupport.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test = platform::test;

namespace {

using fwtest::count_windows;

// The board view's bounds for a W x H board: its layout needs exactly these.
BRect
board_bounds(int32 width, int32 height)
{
	return BRect(0, 0, 16 * width + 23, 16 * height + 66);
}

template <typename T>
T*
find_window_of()
{
	for (BWindow* window : test::windows()) {
		if (T* found = dynamic_cast<T*>(window))
			return found;
	}
	return nullptr;
}

class MainWindow : public ::testing::Test {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		gHighScores.Clear();
		fWindow = MineWindow::Open();
		test::settle();
		fBar = dynamic_cast<BMenuBar*>(fWindow->FindView("The Bar"));
		ASSERT_NE(fBar, nullptr);
	}
	void TearDown() override
	{
		for (BWindow* window : test::windows()) {
			if (window != fWindow && window->Lock())
				window->Quit();
		}
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		test::settle();
	}

	BoardProbe Probe() const { return BoardProbe(fWindow->View()); }
	// How much taller the window is than the preset sizes because of our menu bar.
	float BarDifference() const { return fBar->Frame().bottom + 1 - 19; }
	BRect ExpectedFrame(float width, float height) const
	{
		return BRect(200, 200, 200 + width, 200 + height + BarDifference());
	}
	std::vector<bool> Marks() const
	{
		std::vector<bool> marks;
		for (int32 i = 0; i < 4; i++)
			marks.push_back(fWindow->LevelItem(i)->IsMarked());
		return marks;
	}
	void Command(uint32 what)
	{
		fWindow->PostMessage(what);
		test::settle();
	}
	// What the custom dialog's Okay sends.
	void ApplyCustom(int32 width, int32 height, int32 mines)
	{
		BMessage apply(MSG_CUSTOM_APPLY);
		apply.AddInt32("Width", width);
		apply.AddInt32("Height", height);
		apply.AddInt32("Mines", mines);
		fWindow->PostMessage(&apply);
		test::settle();
	}
	void Shortcut(const char* key) { test::key(fWindow, key, B_COMMAND_KEY); }
	// A press on the board is followed every 20 ms: the release is seen at the next poll.
	void BoardClick(BPoint where, uint32 button)
	{
		test::mouse_down(fWindow, where, button);
		test::mouse_up(fWindow, where, 0);
		test::advance(20000);
	}
	// A cell's middle in window coordinates.
	BPoint Cell(int32 x, int32 y) const
	{
		BPoint origin = fWindow->View()->Frame().LeftTop();
		return BPoint(origin.x + 12 + 16 * x + 8, origin.y + 55 + 16 * y + 8);
	}
	void CheckBoard(int32 level, int32 width, int32 height, int32 mines)
	{
		BoardProbe probe = Probe();
		EXPECT_EQ(fWindow->Level(), level);
		EXPECT_EQ(probe.Level(), level);
		EXPECT_EQ(probe.Width(), width);
		EXPECT_EQ(probe.Height(), height);
		EXPECT_EQ(probe.Mines(), mines);
		EXPECT_EQ(probe.MineCount(), mines);
		EXPECT_EQ(probe.Time(), 0);
		EXPECT_EQ(probe.FaceButton()->EnabledOff(), probe.FaceNormal());
		EXPECT_EQ(fWindow->View()->Bounds(), board_bounds(width, height));
	}

	// The board view's pixels: all cells covered, both counters, the smiling face.
	void CheckFreshBoardPixels(int32 width, int32 height, int32 mines, const char* name)
	{
		char count[8];
		snprintf(count, sizeof(count), "%03d", int(mines));
		std::vector<std::string> look(size_t(height), std::string(size_t(width), '#'));
		EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 0, int(fWindow->View()->Frame().top),
										  fwtest::BoardImage(width, height, look, count, "000", 0),
										  name));
	}
	// The middle of a menu title or of an item of the open menu, in window coordinates.
	BPoint MenuPoint(BMenu* menu, int32 index)
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect frame = menu->ConvertToWindow(menu->ItemAt(index)->Frame());
		fWindow->Unlock();
		return BPoint(std::floor((frame.left + frame.right) / 2),
					  std::floor((frame.top + frame.bottom) / 2));
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	MineWindow* fWindow = nullptr;
	BMenuBar* fBar = nullptr;
};

TEST_F(MainWindow, StartsOnBeginnerAtItsPlaceAndSize)
{
	EXPECT_STREQ(fWindow->Title(), "Fieldwarden");
	EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fWindow->Flags(), uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	EXPECT_EQ(fWindow->Frame(), ExpectedFrame(151, 213));
	EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
	CheckBoard(LEVEL_BEGINNER, 8, 8, 10);

	// The bar spans the window; the board view fills the rest and is "Main View".
	EXPECT_EQ(fBar->Frame().left, 0);
	EXPECT_EQ(fBar->Frame().top, 0);
	EXPECT_EQ(fBar->Frame().right, fWindow->Bounds().right);
	EXPECT_EQ(fBar->Frame().bottom + 1, BMenuBar::PreferredHeight());
	EXPECT_EQ(fWindow->View()->Frame().top, fBar->Frame().bottom + 1);
	EXPECT_STREQ(fWindow->View()->Name(), "Main View");
	EXPECT_EQ(fWindow->FindView("Main View"), fWindow->View());
	EXPECT_EQ(fWindow->View()->MineCounter()->fValue, 10);
	EXPECT_EQ(fWindow->View()->TimeCounter()->fValue, 0);
	EXPECT_EQ(fwtest::CounterText(fWindow, fWindow->View()->MineCounter()), "010");
	EXPECT_EQ(fwtest::CounterText(fWindow, fWindow->View()->TimeCounter()), "000");
	CheckFreshBoardPixels(8, 8, 10, "beginner");
}

TEST_F(MainWindow, ChoosingFromTheMenusWithThePointer)
{
	BMenu* game = fBar->ItemAt(0)->Submenu();
	test::click(fWindow, MenuPoint(fBar, 0));
	test::click(fWindow, MenuPoint(game, 4));
	EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true, false}));
	EXPECT_EQ(fWindow->Frame(), ExpectedFrame(503, 341));
	CheckBoard(LEVEL_EXPERT, 30, 16, 99);

	BMenu* scores = fBar->ItemAt(1)->Submenu();
	test::click(fWindow, MenuPoint(fBar, 1));
	test::click(fWindow, MenuPoint(scores, 0));
	EXPECT_NE(gHSWindow.load(), nullptr);
	CheckFreshBoardPixels(30, 16, 99, "expert");
}

TEST_F(MainWindow, MenusHoldTheirItemsInOrder)
{
	struct Item {
		const char* label; // null: a separator
		uint32 what;
		char shortcut;
	};
	const std::vector<Item> game = {{"New Game", MSG_NEW_GAME, 'N'},
									{nullptr, 0, 0},
									{"Beginner", MSG_LEVEL_BEGINNER, '1'},
									{"Intermediate", MSG_LEVEL_INTERMEDIATE, '2'},
									{"Expert", MSG_LEVEL_EXPERT, '3'},
									{"Custom...", MSG_CUSTOM_DIALOG, '4'},
									{nullptr, 0, 0},
									{"Quit", B_QUIT_REQUESTED, 'Q'}};
	const std::vector<Item> scores = {{"Show High Scores", MSG_SHOW_SCORES, 'S'},
									  {nullptr, 0, 0},
									  {"Clear High Scores", MSG_CLEAR_SCORES, 0}};

	ASSERT_EQ(fBar->CountItems(), 2);
	struct Menu {
		const char* name;
		const std::vector<Item>& items;
	} menus[] = {{"Game", game}, {"Scores", scores}};
	for (int32 m = 0; m < 2; m++) {
		SCOPED_TRACE(menus[m].name);
		BMenu* menu = fBar->ItemAt(m)->Submenu();
		ASSERT_NE(menu, nullptr);
		EXPECT_STREQ(fBar->ItemAt(m)->Label(), menus[m].name);
		EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
		ASSERT_EQ(menu->CountItems(), int32(menus[m].items.size()));
		for (int32 i = 0; i < menu->CountItems(); i++) {
			SCOPED_TRACE("item " + std::to_string(i));
			BMenuItem* item = menu->ItemAt(i);
			const Item& want = menus[m].items[size_t(i)];
			if (want.label == nullptr) {
				EXPECT_TRUE(item->IsSeparator());
				continue;
			}
			EXPECT_STREQ(item->Label(), want.label);
			ASSERT_NE(item->Message(), nullptr);
			EXPECT_EQ(item->Message()->what, want.what);
			EXPECT_EQ(item->Message()->CountFields(), 0);
			uint32 modifiers = 1;
			EXPECT_EQ(item->Shortcut(&modifiers), want.shortcut);
			EXPECT_EQ(modifiers, 0u);
		}
	}
	for (int32 i = 0; i < 4; i++)
		EXPECT_EQ(fWindow->LevelItem(i), fBar->ItemAt(0)->Submenu()->ItemAt(i + 2));
}

struct LevelCase {
	const char* name;
	const char* shortcut;
	uint32 what;
	int32 width, height, mines;
	float windowWidth, windowHeight;
};

void
PrintTo(const LevelCase& c, std::ostream* out)
{
	*out << c.name;
}

class MainWindowLevels : public MainWindow, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MainWindowLevels, ACommandMarksItsLevelResizesAndStartsABoard)
{
	const LevelCase& c = GetParam();
	std::vector<bool> marks(4, false);
	marks[c.what - 1] = true;
	// From another level, by the command and by its shortcut.
	for (bool byShortcut : {false, true}) {
		SCOPED_TRACE(byShortcut ? "shortcut" : "command");
		Command(c.what == MSG_LEVEL_EXPERT ? MSG_LEVEL_BEGINNER : MSG_LEVEL_EXPERT);
		if (byShortcut)
			Shortcut(c.shortcut);
		else
			Command(c.what);
		EXPECT_EQ(Marks(), marks);
		EXPECT_EQ(fWindow->Frame(), ExpectedFrame(c.windowWidth, c.windowHeight));
		CheckBoard(int32(c.what), c.width, c.height, c.mines);
		CheckFreshBoardPixels(c.width, c.height, c.mines, byShortcut ? "shortcut" : "command");
	}
}

INSTANTIATE_TEST_SUITE_P(
	Presets, MainWindowLevels,
	::testing::Values(LevelCase{"Beginner", "1", MSG_LEVEL_BEGINNER, 8, 8, 10, 151, 213},
					  LevelCase{"Intermediate", "2", MSG_LEVEL_INTERMEDIATE, 16, 16, 40, 279, 341},
					  LevelCase{"Expert", "3", MSG_LEVEL_EXPERT, 30, 16, 99, 503, 341}),
	[](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST_F(MainWindow, NewGameKeepsLevelAndSizeAndStartsAFreshBoard)
{
	for (const char* how : {"command", "shortcut", "face"}) {
		SCOPED_TRACE(how);
		Command(MSG_LEVEL_INTERMEDIATE);
		BoardClick(Cell(3, 4), B_SECONDARY_MOUSE_BUTTON);
		ASSERT_EQ(Probe().State(3, 4), CELL_FLAGGED);
		ASSERT_EQ(Probe().MineCount(), 39);

		if (std::string(how) == "command")
			Command(MSG_NEW_GAME);
		else if (std::string(how) == "shortcut")
			Shortcut("n");
		else {
			BView* face = fWindow->FindView("Smiley");
			ASSERT_NE(face, nullptr);
			BRect frame = face->ConvertToWindow(face->Bounds());
			test::click(fWindow,
						BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
		}
		EXPECT_EQ(Probe().State(3, 4), CELL_COVERED);
		EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, false}));
		EXPECT_EQ(fWindow->Frame(), ExpectedFrame(279, 341));
		CheckBoard(LEVEL_INTERMEDIATE, 16, 16, 40);
	}
}

TEST_F(MainWindow, CustomBoardsAreLevelFourAndNewGameKeepsThem)
{
	Command(MSG_CUSTOM_DIALOG);
	// Opening the dialog alone changes neither marks nor board.
	EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
	EXPECT_EQ(count_windows("Custom Board"), 1);
	CheckBoard(LEVEL_BEGINNER, 8, 8, 10);

	ApplyCustom(8, 8, 10);
	EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, true}));
	CheckBoard(LEVEL_CUSTOM, 8, 8, 10);

	ApplyCustom(40, 3, 7);
	Command(MSG_NEW_GAME);
	EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, true}));
	EXPECT_EQ(fWindow->Frame(), ExpectedFrame(16 * 40 + 23, 16 * 3 + 85));
	CheckBoard(LEVEL_CUSTOM, 40, 3, 7);
}

TEST_F(MainWindow, TheWindowOfTheLargestBoardHasTheSizeOfTheFormula)
{
	ApplyCustom(999, 999, 1);
	EXPECT_EQ(fWindow->Frame(), ExpectedFrame(16007, 16069));
	CheckBoard(LEVEL_CUSTOM, 999, 999, 1);
	// Only the viewport has pixels: never a surface of the window's size.
	EXPECT_LE(test::surface_width(fWindow), 1920);
	EXPECT_LE(test::surface_height(fWindow), 1080);
}

// A board larger than the screen scrolls beneath the menu bar and the counters' panel, which
// show their left end, middle and right end: both counters and the face from the start; at
// the far corner the top band is the start's, pixel for pixel, the corner's cells show
// below it, and a new board after the scrolling starts at its top-left.
TEST_F(MainWindow, ABoardLargerThanTheScreenScrollsBeneathTheBarAndThePanel)
{
	test::set_screen_size(640, 480);
	ApplyCustom(999, 999, 1);
	int band = int(fWindow->View()->Frame().top) + kBoardTop;
	fwtest::Image start = fwtest::CaptureSurface(fWindow, 0, 0, 640, band);
	MineView* view = fWindow->View();
	EXPECT_EQ(fwtest::CounterText(fWindow, view->MineCounter()), "001");
	EXPECT_EQ(fwtest::CounterText(fWindow, view->TimeCounter()), "000");
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, fwtest::FaceLeft(int(view->Bounds().right)),
									  int(view->Frame().top) + 15, fwtest::FacePicture(0, true),
									  "face"));

	// End, then Shift+End.
	test::scroll_to(fWindow, test::kKeepAxis, 1000000);
	test::scroll_to(fWindow, 1000000, test::kKeepAxis);
	test::settle();
	BRect frame = fWindow->Frame();
	EXPECT_EQ(test::viewport_x(fWindow), int(frame.Width()) + 1 - 640);
	EXPECT_EQ(test::viewport_y(fWindow), int(frame.Height()) + 1 - 480);
	EXPECT_TRUE(fwtest::MatchesSurface(fWindow, 0, 0, start, "band"));
	// A press lands on what is drawn where it is made: every surface pixel shows the window
	// point it maps to.
	int wrong = 0;
	for (int sy = 0; sy < 480; sy += 5) {
		for (int sx = 0; sx < 640; sx += 5) {
			BPoint at = test::window_point(fWindow, sx, sy);
			wrong += fwtest::Rgb(test::surface_pixel(fWindow, sx, sy)) !=
					 fwtest::Rgb(test::pixel(fWindow, int(at.x), int(at.y)));
		}
	}
	EXPECT_EQ(wrong, 0) << "surface pixels that show another point than they map to";
	// The last cell shows at the bottom right, and the first whole row below the band is
	// the one that far below the viewport's origin.
	int cellsTop = int(fWindow->View()->Frame().top) + kBoardTop;
	int column = kBoardLeft + 16 * 998;
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, column, cellsTop + 16 * 998, fwtest::CellImage('#'),
									  "last cell"));
	int firstShown = band + test::viewport_y(fWindow);
	int row = (firstShown - cellsTop + 15) / 16;
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, column, cellsTop + 16 * row, fwtest::CellImage('#'),
									  "first row below the band"));
	EXPECT_EQ(test::pixel(fWindow, column, firstShown - 1).alpha, 0)
		<< "the row above it is under the band, not shown";

	ApplyCustom(200, 200, 1);
	EXPECT_EQ(test::viewport_x(fWindow), 0);
	EXPECT_EQ(test::viewport_y(fWindow), 0);
	EXPECT_TRUE(fwtest::MatchesSurface(fWindow, 0, 0, start, "band of the new board"));
	test::set_screen_size(1920, 1080);
}

TEST_F(MainWindow, AnApplyWithoutItsNumbersStartsNothing)
{
	BMessage broken(MSG_CUSTOM_APPLY);
	broken.AddInt32("Width", 10);
	fWindow->PostMessage(&broken);
	ApplyCustom(2, 2, 5);
	EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
	CheckBoard(LEVEL_BEGINNER, 8, 8, 10);
}

TEST_F(MainWindow, TheDialogShowsTheCurrentBoard)
{
	Shortcut("3");
	Shortcut("4");
	CustomWindow* dialog = find_window_of<CustomWindow>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_STREQ(dialog->WidthControl()->Text(), "30");
	EXPECT_STREQ(dialog->HeightControl()->Text(), "16");
	EXPECT_STREQ(dialog->MinesControl()->Text(), "99");
	EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true, false}));

	// Every request opens a further dialog.
	Command(MSG_CUSTOM_DIALOG);
	EXPECT_EQ(count_windows("Custom Board"), 2);
}

TEST_F(MainWindow, ShowHighScoresOpensTheWindowAndTwiceReplacesIt)
{
	gHighScores.RecordTime(LEVEL_EXPERT, 120);
	HSWindow* first = gHSWindow.load();
	ASSERT_NE(first, nullptr);
	test::close_box(first);
	ASSERT_EQ(gHSWindow.load(), nullptr);

	Shortcut("s");
	first = gHSWindow.load();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(count_windows("High Scores"), 1);

	Command(MSG_SHOW_SCORES);
	// The main window polls every millisecond until the old window has agreed to quit.
	test::advance(1000);
	HSWindow* second = gHSWindow.load();
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(count_windows("High Scores"), 1);
	std::vector<BWindow*> shown = test::windows();
	EXPECT_NE(std::find(shown.begin(), shown.end(), second), shown.end());
	auto* expert = dynamic_cast<BStringView*>(second->ChildAt(0)->ChildAt(5));
	ASSERT_NE(expert, nullptr);
	EXPECT_STREQ(expert->Text(), "120");
}

// The clear question: which answer clears. The alert is answered on its own window while
// the main window waits in Go().
struct ClearCase {
	const char* name;
	bool byKey;
	const char* key;
	int32 button;
	bool clears;
};

void
PrintTo(const ClearCase& c, std::ostream* out)
{
	*out << c.name;
}

class MainWindowClear : public MainWindow, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(MainWindowClear, OnlyClearClears)
{
	const ClearCase& c = GetParam();
	gHighScores.RecordTime(LEVEL_BEGINNER, 33);
	gHighScores.RecordTime(LEVEL_EXPERT, 444);
	HSWindow* scores = gHSWindow.load();
	ASSERT_NE(scores, nullptr);
	test::settle();

	Command(MSG_CLEAR_SCORES);
	BAlert* alert = find_window_of<BAlert>();
	ASSERT_NE(alert, nullptr);
	EXPECT_STREQ(alert->Title(), "");
	ASSERT_NE(alert->ButtonAt(0), nullptr);
	ASSERT_NE(alert->ButtonAt(1), nullptr);
	EXPECT_EQ(alert->ButtonAt(2), nullptr);
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Cancel");
	EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Clear");
	EXPECT_EQ(alert->Shortcut(0), char(B_ESCAPE));
	EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(1));

	if (c.byKey) {
		test::key(alert, c.key);
	} else {
		BButton* button = alert->ButtonAt(c.button);
		BRect frame = button->ConvertToWindow(button->Bounds());
		test::click(alert, BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	}
	test::settle();
	EXPECT_EQ(find_window_of<BAlert>(), nullptr);
	EXPECT_EQ(gHighScores.BestTime(LEVEL_BEGINNER), c.clears ? 999 : 33);
	EXPECT_EQ(gHighScores.BestTime(LEVEL_EXPERT), c.clears ? 999 : 444);
	auto* beginner = dynamic_cast<BStringView*>(scores->ChildAt(0)->ChildAt(1));
	ASSERT_NE(beginner, nullptr);
	EXPECT_STREQ(beginner->Text(), c.clears ? "999" : "33");

	// The main window handles commands again.
	Command(MSG_LEVEL_EXPERT);
	EXPECT_EQ(fWindow->Level(), LEVEL_EXPERT);
}

INSTANTIATE_TEST_SUITE_P(Answers, MainWindowClear,
						 ::testing::Values(ClearCase{"CancelButton", false, nullptr, 0, false},
										   ClearCase{"Escape", true, "\x1b", 0, false},
										   ClearCase{"ClearButton", false, nullptr, 1, true},
										   ClearCase{"Enter", true, "\n", 0, true}),
						 [](const ::testing::TestParamInfo<ClearCase>& info) {
							 return info.param.name;
						 });

// A tick draws the time counter at once, from the clock's thread: it may paint only where the
// counter can be seen, never over an open menu or over the face button, which lies on the
// counter where the board is narrow.
struct CoverCase {
	const char* name;
	int32 columns;
	bool menu; // the "Game" menu open, else the face button covers the counter
};

std::ostream&
operator<<(std::ostream& out, const CoverCase& c)
{
	return out << c.name;
}

class MainWindowTick : public MainWindow, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(MainWindowTick, NeverPaintsOverWhatCoversTheTimeCounter)
{
	const CoverCase& c = GetParam();
	if (c.columns != 8) {
		ApplyCustom(c.columns, 8, 1);
	}
	MineView* view = fWindow->View();
	ASSERT_TRUE(fWindow->Lock());
	view->StartClock();
	fWindow->Unlock();
	test::settle();
	if (c.menu)
		test::click(fWindow, MenuPoint(fBar, 0));

	BView* cover = c.menu ? static_cast<BView*>(fBar->ItemAt(0)->Submenu()) : Probe().FaceButton();
	ASSERT_TRUE(fWindow->Lock());
	DigitView* counter = view->TimeCounter();
	BRect shared =
		cover->ConvertToWindow(cover->Bounds()) & counter->ConvertToWindow(counter->Bounds());
	fWindow->Unlock();
	ASSERT_TRUE(shared.IsValid());
	int left = int(shared.left);
	int top = int(shared.top);
	fwtest::Image before =
		fwtest::Capture(fWindow, left, top, int(shared.Width()) + 1, int(shared.Height()) + 1);

	test::advance(1000000);
	EXPECT_EQ(Probe().Time(), 2);
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, left, top, before, c.name));
}

INSTANTIATE_TEST_SUITE_P(Covered, MainWindowTick,
						 ::testing::Values(CoverCase{"AnOpenMenu", 8, true},
										   CoverCase{"TheFaceOnAOneColumnBoard", 1, false}),
						 [](const ::testing::TestParamInfo<CoverCase>& info) {
							 return info.param.name;
						 });

// Quitting ends the application's loop the same way for the menu item, its shortcut, the
// close box and the signals that end a program, also with a best-times window and dialogs that
// refuse to close: one with an invalid entry, one that shows the alert of its entry.
class MainWindowQuit : public MainWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainWindowQuit, EndsTheLoopAndClosesEveryWindow)
{
	std::string how = GetParam();
	Command(MSG_CUSTOM_DIALOG);
	Command(MSG_CUSTOM_DIALOG);
	Command(MSG_SHOW_SCORES);
	std::vector<CustomWindow*> dialogs;
	for (BWindow* window : test::windows()) {
		if (auto* dialog = dynamic_cast<CustomWindow*>(window))
			dialogs.push_back(dialog);
	}
	ASSERT_EQ(dialogs.size(), 2u);
	for (CustomWindow* dialog : dialogs) {
		ASSERT_TRUE(dialog->Lock());
		dialog->WidthControl()->SetText("0");
		dialog->Unlock();
	}
	test::close_box(dialogs[1]);
	ASSERT_EQ(count_windows(""), 1) << "the alert of the second dialog";

	// As a terminal or a session would send them, whatever the test runner left ignored.
	const std::map<std::string, int> signals = {
		{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
	for (const auto& [name, number] : signals)
		signal(number, SIG_DFL);
	QuitSignals quitSignals;

	std::thread quitter([&] {
		test::settle();
		if (signals.count(how) > 0) {
			// The signal's watcher is no platform thread, so settling cannot wait for it:
			// the loop has to end by itself here.
			raise(signals.at(how));
			return;
		}
		if (how == "close box")
			test::close_box(fWindow);
		else if (how == "shortcut")
			test::key(fWindow, "q", B_COMMAND_KEY);
		else
			fWindow->PostMessage(B_QUIT_REQUESTED);
		test::settle();
		// A loop that does not end by itself would hang the test: end it, and let the
		// checks below say what was left.
		be_app->Quit();
	});
	fApp.Run();
	quitter.join();
	test::settle();
	EXPECT_TRUE(test::windows().empty());
	EXPECT_EQ(gHSWindow.load(), nullptr);
	fWindow = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowQuit,
						 ::testing::Values("item", "shortcut", "close box", "SIGTERM", "SIGINT",
										   "SIGHUP"),
						 [](const ::testing::TestParamInfo<const char*>& info) {
							 std::string name = info.param;
							 name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
							 return name;
						 });

// A signal the program was started with ignored (nohup's SIGHUP, a background job's SIGINT)
// stays ignored, also once the program is ending: the player who closed the terminal did
// not ask the game to quit.
TEST(QuitSignals, ASignalIgnoredAtStartStaysIgnored)
{
	for (int number : {SIGTERM, SIGINT, SIGHUP}) {
		SCOPED_TRACE(number);
		signal(SIGTERM, SIG_DFL);
		signal(SIGINT, SIG_DFL);
		signal(SIGHUP, SIG_DFL);
		signal(number, SIG_IGN);
		auto disposition = [](int which) {
			struct sigaction now = {};
			sigaction(which, nullptr, &now);
			return now.sa_handler;
		};
		{
			QuitSignals quitSignals;
			EXPECT_EQ(disposition(number), SIG_IGN);
		}
		EXPECT_EQ(disposition(number), SIG_IGN);
	}
	signal(SIGTERM, SIG_DFL);
	signal(SIGINT, SIG_DFL);
	signal(SIGHUP, SIG_DFL);
}

} // namespace

// Menus: the bar's size, opening and switching menus, choosing by mouse, keys and shortcuts,
// and what an open menu shows.
#include "Pixels.h"

#include <Application.h>
#include <Headless.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include "RecordingWindow.h"

#include <mutex>
#include <vector>

namespace test = platform::test;

namespace {

enum : uint32 {
	kNew = 10,
	kBeginner = 1,
	kIntermediate = 2,
	kExpert = 3,
	kCustom = 4,
	kShow = 30,
	kClear = 31,
	kLater = 77,
};

class MenuWindow : public fwtest::RecordingWindow {
public:
	// The size of a Beginner main window, the narrowest that has menus.
	MenuWindow()
		: fwtest::RecordingWindow(BRect(200, 200, 351, 413), "Menus",
								  B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
	}
};

// Counts the presses that reach it.
class PressView : public BView {
public:
	explicit PressView(BRect frame) : BView(frame, "board", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}
	void MouseDown(BPoint) override { fPresses++; }
	int fPresses = 0;
};

class ControlsMenus : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		test::use_virtual_clock();
		fWindow = new MenuWindow();
		fBar = new BMenuBar(BRect(0, 0, 0, 0), "The Bar");
		fGame = new BMenu("Game");
		fGame->AddItem(new BMenuItem("New Game", new BMessage(kNew), 'N'));
		fGame->AddSeparatorItem();
		fGame->AddItem(new BMenuItem("Beginner", new BMessage(kBeginner), '1'));
		fGame->AddItem(new BMenuItem("Intermediate", new BMessage(kIntermediate), '2'));
		fGame->AddItem(new BMenuItem("Expert", new BMessage(kExpert), '3'));
		fGame->AddItem(new BMenuItem("Custom...", new BMessage(kCustom), '4'));
		fBar->AddItem(fGame);
		fScores = new BMenu("Scores");
		fScores->AddItem(new BMenuItem("Show High Scores", new BMessage(kShow), 'S'));
		fScores->AddSeparatorItem();
		fScores->AddItem(new BMenuItem("Clear High Scores", new BMessage(kClear)));
		fBar->AddItem(fScores);
		fWindow->AddChild(fBar);
		fBoard = new PressView(BRect(0, fBar->Frame().bottom + 1, 151, 213));
		fBoard->SetViewColor(200, 200, 200);
		fWindow->AddChild(fBoard);
		fWindow->Show();
		test::settle();
	}
	void TearDown() override
	{
		BackendTest::TearDown();
		test::set_popups(true);
		test::set_screen_size(1920, 1080);
	}

	// The window of a 1 x 1 board: 39 x 101, narrower than the bar's titles.
	void MakeTiny()
	{
		ASSERT_TRUE(fWindow->Lock());
		fWindow->ResizeTo(38, 100);
		fWindow->Unlock();
		test::settle();
	}
	// What the player sees of a window rectangle, popups over the window included.
	fwtest::Image Seen(BRect r)
	{
		fwtest::Image image(int(r.Width()) + 1, int(r.Height()) + 1);
		for (int y = 0; y < image.height; y++) {
			for (int x = 0; x < image.width; x++) {
				image.Set(x, y, fwtest::Rgb(test::pixel(fWindow, int(r.left) + x, int(r.top) + y)));
			}
		}
		return image;
	}
	BRect MenuRect(BMenu* menu)
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect r = menu->ConvertToWindow(menu->Bounds());
		fWindow->Unlock();
		return r;
	}

	static BPoint Center(BRect r)
	{
		return BPoint(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2));
	}

	BPoint Title(int32 index)
	{
		EXPECT_TRUE(fWindow->Lock());
		BPoint p = fBar->ConvertToWindow(Center(fBar->ItemAt(index)->Frame()));
		fWindow->Unlock();
		return p;
	}
	// The middle of an item of an open menu, in window coordinates.
	BPoint Item(BMenu* menu, int32 index)
	{
		EXPECT_TRUE(fWindow->Lock());
		EXPECT_NE(menu->Window(), nullptr) << "the menu is not open";
		BPoint p = menu->ConvertToWindow(Center(menu->ItemAt(index)->Frame()));
		fWindow->Unlock();
		return p;
	}
	BRect ItemRect(BMenu* menu, int32 index)
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect r = menu->ConvertToWindow(menu->ItemAt(index)->Frame());
		fWindow->Unlock();
		return r;
	}
	int32 Open()
	{
		EXPECT_TRUE(fWindow->Lock());
		int32 open = fBar->OpenMenuIndex();
		fWindow->Unlock();
		return open;
	}
	// Pixels darker than mid-gray inside a window rectangle.
	int Ink(BRect r)
	{
		fwtest::Image image = Seen(r);
		int n = 0;
		for (uint32_t p : image.pixels) {
			int luma = int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
			n += luma < 3 * 128;
		}
		return n;
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	MenuWindow* fWindow = nullptr;
	BMenuBar* fBar = nullptr;
	BMenu* fGame = nullptr;
	BMenu* fScores = nullptr;
	PressView* fBoard = nullptr;
};

TEST_P(ControlsMenus, BarTakesTheWindowWidthAndItsOwnHeight)
{
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(BMenuBar::PreferredHeight(), 20);
	EXPECT_EQ(fBar->Frame(), BRect(0, 0, 151, 19));
	fWindow->ResizeTo(279, 341);
	EXPECT_EQ(fBar->Frame(), BRect(0, 0, 279, 19)) << "the bar follows the window's width";
	fWindow->Unlock();
}

TEST_P(ControlsMenus, AClickOnATitleOpensItsMenuOverTheWindow)
{
	test::click(fWindow, Title(0));
	ASSERT_EQ(Open(), 0);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fGame->Window(), fWindow);
	EXPECT_EQ(fWindow->ChildAt(fWindow->CountChildren() - 1), fGame) << "drawn over everything";
	BRect menu = fGame->ConvertToWindow(fGame->Bounds());
	fWindow->Unlock();
	EXPECT_EQ(menu.top, 20) << "right below the bar";
	EXPECT_LE(menu.right, 151) << "inside the window";
	EXPECT_GT(menu.bottom, 120) << "six items and two separators";
	// Every item shows its label (ink inside its frame); separators show only a line.
	for (int32 i = 0; i < fGame->CountItems(); i++) {
		BMenuItem* item = fGame->ItemAt(i);
		if (item->IsSeparator())
			continue;
		EXPECT_GT(Ink(ItemRect(fGame, i)), 20) << item->Label();
	}
	// The board beneath no longer shows where the menu lies.
	EXPECT_NE(fwtest::Rgb(test::pixel(fWindow, int(menu.left) + 3, int(menu.bottom) - 1)),
			  fwtest::Gray(200));
}

TEST_P(ControlsMenus, AClickOnAnItemSendsItsMessageAndClosesTheMenu)
{
	struct Case {
		int32 menu;
		int32 item;
		uint32 what;
	};
	const Case cases[] = {
		{0, 0, kNew}, {0, 3, kIntermediate}, {0, 5, kCustom}, {1, 0, kShow}, {1, 2, kClear}};
	std::vector<uint32> expected;
	for (const Case& c : cases) {
		BMenu* menu = c.menu == 0 ? fGame : fScores;
		test::click(fWindow, Title(c.menu));
		test::click(fWindow, Item(menu, c.item));
		expected.push_back(c.what);
		EXPECT_EQ(fWindow->Seen(), expected) << menu->ItemAt(c.item)->Label();
		EXPECT_EQ(Open(), -1);
		EXPECT_EQ(menu->Window(), nullptr);
	}
	EXPECT_EQ(fBoard->fPresses, 0);
}

TEST_P(ControlsMenus, PressDragAndReleaseOnAnItemChoosesIt)
{
	BPoint title = Title(0);
	test::mouse_down(fWindow, title, B_PRIMARY_MOUSE_BUTTON);
	ASSERT_EQ(Open(), 0);
	BPoint expert = Item(fGame, 4);
	test::mouse_move(fWindow, BPoint(title.x, 40));
	test::mouse_move(fWindow, expert);
	EXPECT_EQ(fGame->SelectedIndex(), 4);
	test::mouse_up(fWindow, expert);
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kExpert});
	EXPECT_EQ(Open(), -1);
}

TEST_P(ControlsMenus, MovingAlongTheBarSwitchesMenus)
{
	test::click(fWindow, Title(0));
	test::mouse_move(fWindow, Title(1));
	EXPECT_EQ(Open(), 1);
	EXPECT_EQ(fGame->Window(), nullptr);
	EXPECT_EQ(fScores->Window(), fWindow);
	test::mouse_move(fWindow, Title(0));
	EXPECT_EQ(Open(), 0);
	test::click(fWindow, Item(fGame, 2));
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kBeginner});
}

// Moves with no button held matter to a window only while one of its menus is open: the
// backend is told, so that the window system sends none otherwise.
TEST_P(ControlsMenus, OnlyAnOpenMenuAsksForMovesWithNoButtonHeld)
{
	EXPECT_FALSE(test::follows_moves(fWindow));
	test::mouse_down(fWindow, BPoint(140, 200), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_FALSE(test::follows_moves(fWindow)) << "a press on the board is followed by polling";
	test::mouse_up(fWindow, BPoint(140, 200));

	test::click(fWindow, Title(0));
	EXPECT_TRUE(test::follows_moves(fWindow)) << "opened by a click";
	test::mouse_move(fWindow, Title(1));
	ASSERT_EQ(Open(), 1);
	EXPECT_TRUE(test::follows_moves(fWindow)) << "switched along the bar";
	test::key(fWindow, "\x1b");
	EXPECT_FALSE(test::follows_moves(fWindow)) << "closed by Escape";

	test::mouse_down(fWindow, Title(0), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(test::follows_moves(fWindow)) << "opened by a press";
	test::mouse_up(fWindow, Item(fGame, 2));
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kBeginner});
	EXPECT_FALSE(test::follows_moves(fWindow)) << "closed by the choice";

	test::key(fWindow, "\x10", 0, B_F10_KEY);
	EXPECT_TRUE(test::follows_moves(fWindow)) << "opened by F10";
	test::click(fWindow, BPoint(140, 200));
	EXPECT_EQ(Open(), -1);
	EXPECT_FALSE(test::follows_moves(fWindow)) << "closed by a click on the board";
}

TEST_P(ControlsMenus, EscapeOrAClickOutsideClosesWithoutAChoice)
{
	// Escape; a click on the board; a click on the open menu's own title.
	for (int how = 0; how < 3; how++) {
		test::click(fWindow, Title(0));
		ASSERT_EQ(Open(), 0);
		BRect menu = ItemRect(fGame, 2);
		if (how == 0)
			test::key(fWindow, "\x1b");
		else if (how == 1)
			test::click(fWindow, BPoint(140, 200));
		else
			test::click(fWindow, Title(0));
		EXPECT_EQ(Open(), -1) << how;
		EXPECT_EQ(fGame->Window(), nullptr) << how;
		EXPECT_EQ(fwtest::Rgb(test::pixel(fWindow, int(menu.left) + 2, int(menu.top) + 2)),
				  fwtest::Gray(200))
			<< "the board shows again where the menu was (" << how << ")";
	}
	EXPECT_TRUE(fWindow->Seen().empty());
	EXPECT_EQ(fBoard->fPresses, 0) << "the press that closes a menu does nothing else";
	test::click(fWindow, BPoint(140, 200));
	EXPECT_EQ(fBoard->fPresses, 1);
}

TEST_P(ControlsMenus, ArrowsMoveThroughAnOpenMenuAndEnterChooses)
{
	test::click(fWindow, Title(0));
	test::key(fWindow, "\x1f"); // down: "New Game"
	test::key(fWindow, "\x1f"); // down, over the separator: "Beginner"
	EXPECT_EQ(fGame->SelectedIndex(), 2);
	test::key(fWindow, "\x1e"); // up, over the separator: "New Game"
	test::key(fWindow, "\x1e"); // up, wrapping: "Custom..."
	EXPECT_EQ(fGame->SelectedIndex(), 5);
	test::key(fWindow, "\n");
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kCustom});

	test::click(fWindow, Title(0));
	test::key(fWindow, "\x1d"); // right: the "Scores" menu, its first item
	EXPECT_EQ(Open(), 1);
	EXPECT_EQ(fScores->SelectedIndex(), 0);
	test::key(fWindow, "\x1f");
	test::key(fWindow, "\n");
	EXPECT_EQ(fWindow->Seen(), (std::vector<uint32>{kCustom, kClear}));
}

TEST_P(ControlsMenus, CommandShortcutsSendFromAnywhereInTheWindow)
{
	struct Case {
		const char* key;
		uint32 modifiers;
		bool sends;
		uint32 what;
	};
	const Case cases[] = {
		{"n", B_COMMAND_KEY, true, kNew},      {"N", B_COMMAND_KEY | B_SHIFT_KEY, true, kNew},
		{"1", B_COMMAND_KEY, true, kBeginner}, {"3", B_COMMAND_KEY, true, kExpert},
		{"s", B_COMMAND_KEY, true, kShow},     {"n", 0, false, 0},
		{"x", B_COMMAND_KEY, false, 0},
	};
	std::vector<uint32> expected;
	for (const Case& c : cases) {
		test::key(fWindow, c.key, c.modifiers);
		if (c.sends)
			expected.push_back(c.what);
		EXPECT_EQ(fWindow->Seen(), expected) << c.key << " with modifiers " << c.modifiers;
	}
	EXPECT_EQ(Open(), -1) << "a shortcut opens no menu";
}

TEST_P(ControlsMenus, AnItemAddedLaterGetsItsShortcutToo)
{
	ASSERT_TRUE(fWindow->Lock());
	fScores->AddItem(new BMenuItem("Later", new BMessage(kLater), 'L'));
	fWindow->Unlock();
	test::key(fWindow, "l", B_COMMAND_KEY);
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kLater});
}

TEST_P(ControlsMenus, AMarkedItemShowsACheckMark)
{
	ASSERT_TRUE(fWindow->Lock());
	fGame->ItemAt(2)->SetMarked(true);
	fWindow->Unlock();
	test::click(fWindow, Title(0));
	auto markColumn = [&](int32 index) {
		BRect r = ItemRect(fGame, index);
		r.right = r.left + 12;
		return Ink(r);
	};
	EXPECT_GT(markColumn(2), 10) << "Beginner is marked";
	EXPECT_EQ(markColumn(3), 0) << "Intermediate is not";

	// The mark moves while the menu is open.
	ASSERT_TRUE(fWindow->Lock());
	fGame->ItemAt(2)->SetMarked(false);
	fGame->ItemAt(4)->SetMarked(true);
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(markColumn(2), 0);
	EXPECT_GT(markColumn(4), 10);
}

TEST_P(ControlsMenus, EachItemShowsItsShortcutAtTheRight)
{
	ASSERT_TRUE(fWindow->Lock());
	fWindow->ResizeTo(503, 341);
	fWindow->Unlock();
	test::click(fWindow, Title(1));
	auto rightPart = [&](int32 index) {
		BRect r = ItemRect(fScores, index);
		r.left = r.right - 30;
		return Ink(r);
	};
	EXPECT_GT(rightPart(0), 10) << "Show High Scores: Ctrl+S";
	EXPECT_EQ(rightPart(2), 0) << "Clear High Scores has no shortcut";
}

TEST_P(ControlsMenus, AMenuStaysInsideANarrowWindow)
{
	test::click(fWindow, Title(1));
	ASSERT_TRUE(fWindow->Lock());
	BRect menu = fScores->ConvertToWindow(fScores->Bounds());
	fWindow->Unlock();
	EXPECT_GE(menu.left, 0);
	EXPECT_LE(menu.right, 151) << "moved left and set smaller to fit";
	EXPECT_GT(Ink(ItemRect(fScores, 0)), 20);
}

TEST_P(ControlsMenus, AWindowThatQuitsWithAMenuOpenGoesCleanly)
{
	test::click(fWindow, Title(0));
	ASSERT_EQ(Open(), 0);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	test::settle();
	EXPECT_TRUE(test::windows().empty());
	fWindow = new MenuWindow(); // for TearDown
}

// Menus in popups of their own, where the display shows them.
class ControlsMenuPopups : public ControlsMenus {};
// The same menus with popups taken away and given back, which only the headless display
// does (SDL's offscreen driver always has them).
class ControlsMenuPopupsSwitched : public ControlsMenus {};
// A window left partly off the screen, where the program moved it: only the headless display
// keeps it there (the SDL backend keeps every window whole on the usable area).
class ControlsMenuPopupsOffScreen : public ControlsMenus {};

TEST_P(ControlsMenuPopupsSwitched, AMenuOpensInAPopupOfItsOwnThatLooksAsItDidInsideTheWindow)
{
	// Where popups are missing (SDL2 on Wayland) a menu is drawn inside its window; where
	// it fits, its popup shows the very same pixels at the very same place.
	for (int32 index = 0; index < 2; index++) {
		BMenu* menu = index == 0 ? fGame : fScores;
		test::set_popups(false);
		test::click(fWindow, Title(index));
		EXPECT_TRUE(test::popups(fWindow).empty());
		BRect inside = MenuRect(menu);
		fwtest::Image drawnInside = Seen(inside);
		test::key(fWindow, "\x1b");

		test::set_popups(true);
		test::click(fWindow, Title(index));
		ASSERT_EQ(test::popups(fWindow), std::vector<BRect>{MenuRect(menu)}) << menu->Name();
		EXPECT_EQ(MenuRect(menu), inside) << menu->Name();
		EXPECT_TRUE(fwtest::MatchesWindow(fWindow, int(inside.left), int(inside.top), drawnInside,
										  menu->Name()));
		test::key(fWindow, "\x1b");
		EXPECT_TRUE(test::popups(fWindow).empty());
	}
}

TEST_P(ControlsMenuPopups, EveryItemOfAMenuLargerThanItsWindowIsShownAndChosenByThePointer)
{
	MakeTiny();
	struct Case {
		int32 menu;
		int32 item;
		uint32 what;
	};
	const Case cases[] = {{0, 0, kNew},    {0, 2, kBeginner}, {0, 3, kIntermediate},
						  {0, 4, kExpert}, {0, 5, kCustom},   {1, 0, kShow},
						  {1, 2, kClear}};
	std::vector<uint32> expected;
	for (const Case& c : cases) {
		BMenu* menu = c.menu == 0 ? fGame : fScores;
		// "Scores" lies past the window's edge: it shows beside the window once a menu is
		// open, and a click there opens it.
		test::click(fWindow, Title(0));
		if (c.menu == 1)
			test::click(fWindow, Title(1));
		ASSERT_EQ(Open(), c.menu);
		BRect shown = MenuRect(menu);
		EXPECT_TRUE(shown.right > 38 || shown.bottom > 100) << menu->Name() << " fits anyway";
		EXPECT_GT(Ink(ItemRect(menu, c.item)), 20) << menu->ItemAt(c.item)->Label();
		test::click(fWindow, Item(menu, c.item));
		expected.push_back(c.what);
		EXPECT_EQ(fWindow->Seen(), expected) << menu->ItemAt(c.item)->Label();
		EXPECT_EQ(Open(), -1);
		EXPECT_TRUE(test::popups(fWindow).empty());
	}
	EXPECT_EQ(fBoard->fPresses, 0);
}

TEST_P(ControlsMenuPopups, APressDraggedFromTheWindowIntoThePopupChoosesWhereItIsReleased)
{
	MakeTiny();
	BPoint title = Title(0);
	test::mouse_down(fWindow, title, B_PRIMARY_MOUSE_BUTTON);
	ASSERT_EQ(Open(), 0);
	BPoint expert = Item(fGame, 4);
	ASSERT_GT(expert.x, 38) << "past the window's right edge";
	test::mouse_move(fWindow, expert);
	EXPECT_EQ(fGame->SelectedIndex(), 4);
	// Over the title of "Scores", beside the window.
	test::mouse_move(fWindow, Title(1));
	EXPECT_EQ(Open(), 1);
	BPoint clear = Item(fScores, 2);
	test::mouse_move(fWindow, clear);
	test::mouse_up(fWindow, clear);
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kClear});
	EXPECT_EQ(Open(), -1);
}

TEST_P(ControlsMenuPopupsOffScreen, APopupIsMovedBackOntoTheScreen)
{
	test::set_screen_size(400, 300);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->MoveTo(330, 250);
	fWindow->Unlock();
	test::settle();
	for (int32 index = 0; index < 2; index++) {
		test::click(fWindow, Title(index));
		ASSERT_EQ(Open(), index);
		std::vector<BRect> popups = test::popups(fWindow);
		ASSERT_EQ(popups.size(), 1u);
		BRect onScreen = popups[0].OffsetByCopy(330, 250);
		EXPECT_LE(onScreen.right, 399);
		EXPECT_LE(onScreen.bottom, 299);
		EXPECT_GE(onScreen.left, 0);
		EXPECT_GE(onScreen.top, 0);
		EXPECT_LT(onScreen.bottom, 250) << "above its title, where it fits";
		BMenu* menu = index == 0 ? fGame : fScores;
		EXPECT_GT(Ink(ItemRect(menu, 0)), 20);
		test::click(fWindow, Item(menu, 0));
	}
	EXPECT_EQ(fWindow->Seen(), (std::vector<uint32>{kNew, kShow}));
}

TEST_P(ControlsMenuPopupsSwitched, AMenuInAPopupClosesWhenAnotherWindowTakesTheFocus)
{
	// In the window itself a menu stays open, as it always did; a popup would float above
	// the window that took the focus.
	for (bool popups : {true, false}) {
		test::set_popups(popups);
		test::click(fWindow, Title(0));
		ASSERT_EQ(Open(), 0);
		test::set_active(fWindow, false);
		EXPECT_EQ(Open(), popups ? -1 : 0) << (popups ? "popup" : "in the window");
		EXPECT_TRUE(test::popups(fWindow).empty());
		test::key(fWindow, "\x1b");
	}
	EXPECT_TRUE(fWindow->Seen().empty());
}

TEST_P(ControlsMenus, F10OpensTheFirstMenuAndClosesItAgain)
{
	test::key(fWindow, "\x10", 0, B_F10_KEY);
	ASSERT_EQ(Open(), 0);
	EXPECT_EQ(fGame->SelectedIndex(), 0) << "its first item chosen, for Return";
	test::key(fWindow, "\x1f");
	test::key(fWindow, "\n");
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kBeginner});
	EXPECT_EQ(Open(), -1);

	test::key(fWindow, "\x10", 0, B_F10_KEY);
	test::key(fWindow, "\x1d"); // right: "Scores"
	EXPECT_EQ(Open(), 1);
	test::key(fWindow, "\x10", 0, B_F10_KEY);
	EXPECT_EQ(Open(), -1);
	test::key(fWindow, "\x10", 0, B_F10_KEY);
	test::key(fWindow, "\x1b");
	EXPECT_EQ(Open(), -1);

	// Other function keys, and F10 with Shift or Ctrl, open nothing.
	test::key(fWindow, "\x10", 0, B_F9_KEY);
	test::key(fWindow, "\x10", B_SHIFT_KEY, B_F10_KEY);
	test::key(fWindow, "\x10", B_COMMAND_KEY | B_CONTROL_KEY, B_F10_KEY);
	EXPECT_EQ(Open(), -1);
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kBeginner});
	EXPECT_EQ(fBoard->fPresses, 0);
}

} // namespace

FW_CONTRACT_SUITE(ControlsMenus);
FW_CONTRACT_SUITE_WITH_POPUPS(ControlsMenuPopups);
FW_HEADLESS_SUITE(ControlsMenuPopupsSwitched);
FW_HEADLESS_SUITE(ControlsMenuPopupsOffScreen);

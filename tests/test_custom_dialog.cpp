// Tests of the custom-board dialog: its layout, the checks of its entries with their alerts
// and corrections, and what it sends to the main window.
#include <CustomWindow.h>
#include <GameDefs.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Headless.h>
#include <Message.h>
#include <TextControl.h>
#include <View.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test = platform::test;

namespace {

struct Board {
	int32 width, height, mines;
	// Lets gtest compare whole lists of boards, and so their number and order as well.
	bool operator==(const Board& o) const
	{
		return width == o.width && height == o.height && mines == o.mines;
	}
};

// Failures then print a board as 30x16/99 instead of as raw bytes.
std::ostream&
operator<<(std::ostream& out, const Board& b)
{
	return out << b.width << "x" << b.height << "/" << b.mines;
}

// Stands in for the main window: records every MSG_CUSTOM_APPLY, fields in their order.
class MainStandIn : public BWindow {
public:
	MainStandIn() : BWindow(BRect(200, 200, 351, 413), "Main", B_TITLED_WINDOW, 0) {}

	// Runs in the window's thread while the test's thread reads the results, so everything stored
	// here is written under the mutex. Other messages go on to BWindow, which needs them for its
	// usual work.
	void MessageReceived(BMessage* message) override
	{
		if (message->what != MSG_CUSTOM_APPLY) {
			BWindow::MessageReceived(message);
			return;
		}
		// A field that is missing or has another name leaves its -1, which no expected board
		// contains.
		Board board = {-1, -1, -1};
		message->FindInt32("Width", &board.width);
		message->FindInt32("Height", &board.height);
		message->FindInt32("Mines", &board.mines);
		std::lock_guard<std::mutex> lock(fMutex);
		// Finding the three fields would not reveal a fourth; the count does.
		fFieldCount = message->CountFields();
		fApplied.push_back(board);
	}
	static void Reset()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fApplied.clear();
	}
	// Returns a copy taken under the lock, so a caller can compare it while further messages
	// arrive.
	static std::vector<Board> Applied()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fApplied;
	}
	static int32 FieldCount()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fFieldCount;
	}

private:
	// Kept outside the window, so that what it received can be read after it quit.
	static inline std::mutex fMutex;
	static inline std::vector<Board> fApplied;
	static inline int32 fFieldCount = 0;
};

// Compares pointers and does not follow the one it is given, so it may be asked about a dialog
// that has already quit and been deleted.
bool
is_shown(BWindow* window)
{
	for (BWindow* shown : test::windows()) {
		if (shown == window)
			return true;
	}
	return false;
}

// Gives the first alert among the windows, or null when there is none.
BAlert*
open_alert()
{
	for (BWindow* window : test::windows()) {
		if (BAlert* alert = dynamic_cast<BAlert*>(window))
			return alert;
	}
	return nullptr;
}

// In window coordinates, which is what test::click expects along with the window.
BPoint
middle_of(BView* view)
{
	BRect frame = view->ConvertToWindow(view->Bounds());
	return BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
}

class CustomDialog : public fwtest::WindowTest {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		// What an earlier case's stand-in received, where cases share one process.
		MainStandIn::Reset();
		fMain = new MainStandIn();
		fMain->Show();
		test::settle();
	}

	// The dialog deletes itself when it quits, so the pointer returned is good only while the
	// dialog is open.
	CustomWindow* Open(int32 width, int32 height, int32 mines)
	{
		CustomWindow* dialog = new CustomWindow(fMain, width, height, mines);
		dialog->Show();
		test::settle();
		return dialog;
	}
	static void Enter(CustomWindow* dialog, BTextControl* control, const char* text)
	{
		ASSERT_TRUE(dialog->Lock());
		// Sets the text directly because keys could not enter every case: a typed Tab moves the
		// focus instead of adding a character.
		control->SetText(text);
		dialog->Unlock();
	}
	// Asks the dialog to close by its close box; gives the alert's text ("" when none)
	// after dismissing it with its button.
	std::string CloseAndDismiss(CustomWindow* dialog, bool byCloseBox = true)
	{
		// Both ways have to lead to the same checks, since the Okay button's message is a quit
		// request like the close box's.
		if (byCloseBox)
			test::close_box(dialog);
		else
			test::click(dialog, middle_of(OkayButton(dialog)));
		BAlert* alert = open_alert();
		if (alert == nullptr)
			return "";
		// Copied before the click, because the alert and its text are gone once it is dismissed.
		std::string text = alert->Text();
		EXPECT_STREQ(alert->Title(), "");
		EXPECT_NE(alert->ButtonAt(0), nullptr);
		EXPECT_EQ(alert->ButtonAt(1), nullptr);
		// The EXPECT above does not stop the function, so a missing button has to be skipped here
		// or it would be dereferenced.
		if (alert->ButtonAt(0) != nullptr) {
			EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Okay");
			test::click(alert, middle_of(alert->ButtonAt(0)));
		}
		test::settle();
		// One request brings at most one alert: dismissing it must not open a second for another
		// invalid field.
		EXPECT_EQ(open_alert(), nullptr);
		return text;
	}
	static BButton* OkayButton(CustomWindow* dialog)
	{
		// The button is the background's fourth child, after the three controls. The cast gives
		// null if something else stands there.
		return dynamic_cast<BButton*>(dialog->ChildAt(0)->ChildAt(3));
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	MainStandIn* fMain = nullptr;
};

const char* const kWidthAlert = "Width must be an integer between 1 and 999.";
const char* const kHeightAlert = "Height must be an integer between 1 and 999.";
// The upper bound follows the width and height entered: with 8 and 8 it is 64.
const char* const kMinesAlert = "Mines must be an integer between 1 and Width*Height.";

TEST_F(CustomDialog, ShowsTheBoardItWasOpenedWith)
{
	CustomWindow* dialog = Open(30, 16, 99);
	EXPECT_STREQ(dialog->Title(), "Custom Board");
	EXPECT_EQ(dialog->Frame(), BRect(100, 100, 300, 250));
	EXPECT_EQ(dialog->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(dialog->Flags(), uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));

	ASSERT_EQ(dialog->CountChildren(), 1);
	BView* background = dialog->ChildAt(0);
	EXPECT_EQ(background->Frame(), dialog->Bounds());
	EXPECT_EQ(background->ViewColor(), make_color(200, 200, 200, 255));
	ASSERT_EQ(background->CountChildren(), 4);

	struct {
		BTextControl* control;
		BRect frame;
		const char* label;
		const char* text;
	} fields[] = {
		{dialog->WidthControl(), BRect(10, 10, 180, 30), "Width", "30"},
		{dialog->HeightControl(), BRect(10, 40, 180, 60), "Height", "16"},
		{dialog->MinesControl(), BRect(10, 70, 180, 90), "Mines", "99"},
	};
	// The order of the children matters beyond looks, since OkayButton finds the button by its
	// index behind these three.
	for (int32 i = 0; i < 3; i++) {
		SCOPED_TRACE(fields[i].label);
		EXPECT_EQ(background->ChildAt(i), fields[i].control);
		EXPECT_EQ(fields[i].control->Frame(), fields[i].frame);
		EXPECT_STREQ(fields[i].control->Label(), fields[i].label);
		EXPECT_STREQ(fields[i].control->Text(), fields[i].text);
		EXPECT_STREQ(fields[i].control->Name(), "");
		EXPECT_EQ(fields[i].control->Message(), nullptr);
	}
	BButton* okay = OkayButton(dialog);
	ASSERT_NE(okay, nullptr);
	EXPECT_EQ(okay->Frame(), BRect(110, 105, 180, 130));
	EXPECT_STREQ(okay->Label(), "Okay");
	ASSERT_NE(okay->Message(), nullptr);
	// This message makes the button ask the window to close, so the entries are checked as they
	// are for the close box.
	EXPECT_EQ(okay->Message()->what, B_QUIT_REQUESTED);
	EXPECT_EQ(dialog->DefaultButton(), nullptr);
	EXPECT_EQ(dialog->CurrentFocus(), nullptr);
}

// One invalid entry: its alert, the field set to the nearest bound, the dialog open and
// nothing sent; the corrected entry then passes.
struct InvalidCase {
	// Becomes part of the test's name, so it has to be unique and made of characters gtest accepts
	// there.
	const char* name;
	// Also the index into the array of controls in the test below.
	int32 field; // 0 width, 1 height, 2 mines
	const char* text;
	const char* alert;
	const char* corrected;
};

// gtest finds this by its name and prints the case's name instead of the struct's bytes.
void
PrintTo(const InvalidCase& c, std::ostream* out)
{
	*out << c.name;
}

class CustomDialogInvalid : public CustomDialog,
							public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(CustomDialogInvalid, AlertsCorrectsAndStaysOpen)
{
	const InvalidCase& c = GetParam();
	for (bool byCloseBox : {true, false}) {
		SCOPED_TRACE(byCloseBox ? "close box" : "Okay");
		// The first round ends with one board applied. Kept, it would fail the check for an empty
		// list in the second round.
		fMain->Reset();
		// One mine, so that a side corrected to 1 passes at the next request.
		CustomWindow* dialog = Open(8, 8, 1);
		BTextControl* controls[] = {dialog->WidthControl(), dialog->HeightControl(),
									dialog->MinesControl()};
		Enter(dialog, controls[c.field], c.text);

		// The first request is refused and corrects the field; the same request made again has to
		// pass with no further entry.
		EXPECT_EQ(CloseAndDismiss(dialog, byCloseBox), c.alert);
		EXPECT_TRUE(is_shown(dialog));
		EXPECT_STREQ(controls[c.field]->Text(), c.corrected);
		EXPECT_TRUE(fMain->Applied().empty());

		EXPECT_EQ(CloseAndDismiss(dialog, byCloseBox), "");
		EXPECT_FALSE(is_shown(dialog));
		EXPECT_EQ(fMain->Applied().size(), 1u);
	}
}

// Numbers too large for an int32 must be clamped, not wrapped: 4294967297 is 2^32 + 1 and would
// wrap to 1, a valid count of mines, where 64 is expected. Text without leading digits reads as 0,
// below the lower bound, and so becomes 1.
INSTANTIATE_TEST_SUITE_P(
	Entries, CustomDialogInvalid,
	::testing::Values(
		InvalidCase{"WidthZero", 0, "0", kWidthAlert, "1"},
		InvalidCase{"WidthNegative", 0, "-3", kWidthAlert, "1"},
		InvalidCase{"WidthEmpty", 0, "", kWidthAlert, "1"},
		InvalidCase{"WidthLetters", 0, "abc", kWidthAlert, "1"},
		InvalidCase{"WidthBlanksOnly", 0, "   ", kWidthAlert, "1"},
		InvalidCase{"Width1000", 0, "1000", kWidthAlert, "999"},
		InvalidCase{"WidthBeyondInt32", 0, "2147483648", kWidthAlert, "999"},
		InvalidCase{"WidthFarBeyondInt64", 0, "99999999999999999999999", kWidthAlert, "999"},
		InvalidCase{"WidthFarBelowInt64", 0, "-99999999999999999999999", kWidthAlert, "1"},
		InvalidCase{"HeightZero", 1, "0", kHeightAlert, "1"},
		InvalidCase{"Height1000", 1, "1000", kHeightAlert, "999"},
		InvalidCase{"HeightLetters", 1, "x12", kHeightAlert, "1"},
		InvalidCase{"MinesOneTooMany", 2, "65", kMinesAlert, "64"},
		InvalidCase{"MinesZero", 2, "0", kMinesAlert, "1"},
		InvalidCase{"MinesEmpty", 2, "", kMinesAlert, "1"},
		InvalidCase{"MinesBeyondInt32", 2, "4294967297", kMinesAlert, "64"}),
	[](const ::testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

// Entries that pass: read as atoi reads them, sent in one message, the dialog closed.
struct ValidCase {
	const char* name;
	const char* width;
	const char* height;
	const char* mines;
	Board board;
};

void
PrintTo(const ValidCase& c, std::ostream* out)
{
	*out << c.name;
}

class CustomDialogValid : public CustomDialog, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(CustomDialogValid, SendsTheBoardAndCloses)
{
	const ValidCase& c = GetParam();
	// Each of the three entries is replaced below, so the expected board comes from the case
	// alone.
	CustomWindow* dialog = Open(8, 8, 10);
	Enter(dialog, dialog->WidthControl(), c.width);
	Enter(dialog, dialog->HeightControl(), c.height);
	Enter(dialog, dialog->MinesControl(), c.mines);

	EXPECT_EQ(CloseAndDismiss(dialog), "");
	EXPECT_FALSE(is_shown(dialog));
	// Comparing the whole list also shows that exactly one message came.
	EXPECT_EQ(fMain->Applied(), std::vector<Board>{c.board});
	EXPECT_EQ(fMain->FieldCount(), 3);
}

// Reading stops at the first character that is not a digit, so "12abc" gives 12. The largest
// board, 999 x 999, allows 999 * 999 = 998,001 mines.
INSTANTIATE_TEST_SUITE_P(
	Entries, CustomDialogValid,
	::testing::Values(ValidCase{"DigitsThenLetters", "12abc", "8", "10", {12, 8, 10}},
					  ValidCase{"LeadingBlank", " 7", "8", "10", {7, 8, 10}},
					  ValidCase{"LeadingTabAndPlus", "\t+9", "9", "9", {9, 9, 9}},
					  ValidCase{"EveryCellAMine", "8", "8", "64", {8, 8, 64}},
					  ValidCase{"OneByOne", "1", "1", "1", {1, 1, 1}},
					  ValidCase{"Largest", "999", "999", "998001", {999, 999, 998001}},
					  ValidCase{"LargestOneMine", "999", "999", "1", {999, 999, 1}}),
	[](const ::testing::TestParamInfo<ValidCase>& info) { return info.param.name; });

TEST_F(CustomDialog, OnlyTheFirstInvalidFieldIsReportedPerRequest)
{
	CustomWindow* dialog = Open(8, 8, 10);
	Enter(dialog, dialog->WidthControl(), "0");
	Enter(dialog, dialog->HeightControl(), "abc");

	EXPECT_EQ(CloseAndDismiss(dialog), kWidthAlert);
	EXPECT_STREQ(dialog->WidthControl()->Text(), "1");
	// The height is wrong from the start, but the request stopped at the width and left it as it
	// was.
	EXPECT_STREQ(dialog->HeightControl()->Text(), "abc");

	EXPECT_EQ(CloseAndDismiss(dialog), kHeightAlert);
	EXPECT_STREQ(dialog->HeightControl()->Text(), "1");

	// 10 mines do not fit on 1 x 1.
	EXPECT_EQ(CloseAndDismiss(dialog), kMinesAlert);
	// The corrected sides give a bound of 1 * 1, so 10 becomes 1.
	EXPECT_STREQ(dialog->MinesControl()->Text(), "1");

	EXPECT_EQ(CloseAndDismiss(dialog), "");
	EXPECT_EQ(fMain->Applied(), (std::vector<Board>{{1, 1, 1}}));
}

TEST_F(CustomDialog, TheCloseBoxWithUnchangedEntriesAppliesThem)
{
	CustomWindow* dialog = Open(30, 16, 99);
	EXPECT_EQ(CloseAndDismiss(dialog), "");
	EXPECT_FALSE(is_shown(dialog));
	EXPECT_EQ(fMain->Applied(), (std::vector<Board>{{30, 16, 99}}));
}

TEST_F(CustomDialog, TwoDialogsEachSendTheirOwnBoard)
{
	CustomWindow* first = Open(8, 8, 10);
	CustomWindow* second = Open(16, 16, 40);
	Enter(second, second->MinesControl(), "41");
	// Closed in the reverse of the order they were opened in, so the list shows that the boards
	// arrive as the dialogs close.
	EXPECT_EQ(CloseAndDismiss(second), "");
	EXPECT_EQ(CloseAndDismiss(first), "");
	EXPECT_EQ(fMain->Applied(), (std::vector<Board>{{16, 16, 41}, {8, 8, 10}}));
}

TEST_F(CustomDialog, WithoutTheMainWindowTheDialogClosesAllTheSame)
{
	CustomWindow* dialog = Open(9, 9, 10);
	ASSERT_TRUE(fMain->Lock());
	// Quit is called with the window locked and deletes it, and the lock goes with it: there is no
	// Unlock, and fMain must not be used after this line.
	fMain->Quit();
	test::settle();
	EXPECT_EQ(CloseAndDismiss(dialog), "");
	EXPECT_FALSE(is_shown(dialog));
}

// A dialog that counts its close requests where the count outlives it.
class CountingDialog : public CustomWindow {
public:
	// The counter must outlive the dialog, which is why the caller owns it.
	CountingDialog(BWindow* mainWindow, std::atomic<int>* asked)
		: CustomWindow(mainWindow, 9, 9, 10), fAsked(asked)
	{
	}
	bool QuitRequested() override
	{
		// Counted before the dialog decides, so a refused request counts too. It is atomic because
		// the request comes in the window's thread while the test reads the count in its own.
		++*fAsked;
		return CustomWindow::QuitRequested();
	}

private:
	std::atomic<int>* fAsked;
};

// The program quits with dialogs open: each is asked once; one with an invalid entry
// refuses, with its alert up or not, and is closed all the same without being asked again
// and without applying anything; the application's loop returns once every window has gone.
TEST_F(CustomDialog, QuittingClosesDialogsThatRefuseWithoutAskingAgain)
{
	std::atomic<int> plainAsked{0}, alertingAsked{0};
	auto* plain = new CountingDialog(fMain, &plainAsked);
	plain->Show();
	Enter(plain, plain->WidthControl(), "0");
	auto* alerting = new CountingDialog(fMain, &alertingAsked);
	alerting->Show();
	// A 9 x 9 board has 81 cells, so 82 mines are refused.
	Enter(alerting, alerting->MinesControl(), "82");
	// This is the one request the alerting dialog should see. Its alert stays up, and quitting
	// must close it without raising the count to 2.
	test::close_box(alerting);
	ASSERT_NE(open_alert(), nullptr);

	// Run keeps the test's thread until the loop ends, so the quit request has to come from
	// another one.
	std::thread quitter([&] {
		be_app->PostMessage(B_QUIT_REQUESTED);
		test::settle();
		// A loop that did not end by itself would hang the test: end it here, and let
		// the checks below say what was left.
		be_app->Quit();
	});
	fApp.Run();
	// The thread has to be finished before the checks, since its own call to Quit could otherwise
	// still be running.
	quitter.join();
	test::settle();
	EXPECT_TRUE(test::windows().empty());
	EXPECT_EQ(plainAsked.load(), 1);
	EXPECT_EQ(alertingAsked.load(), 1);
	EXPECT_TRUE(MainStandIn::Applied().empty());
}

TEST(CustomDialogNumbers, ReadLikeAtoiAndClampBeyondInt32)
{
	// Blanks, then at most one sign, then decimal digits: "- 5" gives 0 because a blank follows
	// the sign, and "0x10" gives 0 because reading stops at the x. The int32 limits themselves are
	// read exactly, and one step beyond either of them gives that limit again.
	struct {
		const char* text;
		int32 value;
	} cases[] = {{"", 0},
				 {"abc", 0},
				 {"-", 0},
				 {"+", 0},
				 {"  42", 42},
				 {"\n\t 42", 42},
				 {"-17", -17},
				 {"+17", 17},
				 {"12abc", 12},
				 {"1 2", 1},
				 {"0x10", 0},
				 {"007", 7},
				 {"- 5", 0},
				 {"2147483647", INT32_MAX},
				 {"-2147483648", INT32_MIN},
				 {"2147483648", INT32_MAX},
				 {"-2147483649", INT32_MIN},
				 {"99999999999999999999999999", INT32_MAX},
				 {"-99999999999999999999999999", INT32_MIN}};
	for (const auto& c : cases)
		EXPECT_EQ(CustomWindow::ReadNumber(c.text), c.value) << "\"" << c.text << "\"";
}

} // namespace

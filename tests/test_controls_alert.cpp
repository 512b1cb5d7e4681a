// Alerts: Go() answers with the chosen button (click, Enter, a shortcut), deletes the alert,
// may wait on a window's thread; the alert's size, buttons and symbol; several windows at once.
#include "Pixels.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Headless.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace test = platform::test;

namespace {

constexpr const char* kQuestion = "Are you sure that you want to clear the high scores?";

// Go() on a thread of its own, as a window's handler would call it.
struct GoCall {
	BAlert* alert = nullptr;
	// No button has the index -100, so this value means that Go() has not returned yet. It is
	// atomic because the asker's thread writes it while the test reads it.
	std::atomic<int32> result{-100};
	thread_id thread = -1;
};

// The GoCall lives on the test's stack, so the thread has to end before the test does; Answer()
// sees to that by waiting for it.
int32
run_go(void* data)
{
	auto* call = static_cast<GoCall*>(data);
	// Go() deletes the alert, so from here on call->alert may be compared but not followed.
	call->result = call->alert->Go();
	return 0;
}

// Only compares addresses, which lets Answer() ask about an alert that is already deleted.
bool
shown(BWindow* window)
{
	std::vector<BWindow*> list = test::windows();
	return std::find(list.begin(), list.end(), window) != list.end();
}

class ControlsAlert : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		test::use_virtual_clock();
	}

	// Runs Go() on another thread, which leaves the test's thread free to send the click or key
	// that answers it. Each Ask() needs its Answer() before the GoCall goes out of scope.
	void Ask(GoCall* call, BAlert* alert)
	{
		call->alert = alert;
		call->thread = spawn_thread(run_go, "asker", B_NORMAL_PRIORITY, call);
		resume_thread(call->thread);
		test::settle();
		ASSERT_TRUE(shown(alert)) << "Go() shows the alert";
		EXPECT_EQ(call->result.load(), -100) << "and waits";
	}
	// Waiting for the thread makes the result final; read earlier, it could still be -100. An
	// alert that nothing has answered keeps this call waiting.
	int32 Answer(GoCall* call)
	{
		test::settle();
		EXPECT_EQ(wait_for_thread(call->thread, nullptr), B_OK);
		EXPECT_FALSE(shown(call->alert)) << "the alert is gone";
		return call->result.load();
	}
	// Gives window coordinates, rounded down to a whole pixel: edges at 10 and 85 have their
	// middle at 47.5, which becomes 47. The lock is held while the button is read because the
	// alert has a thread of its own.
	static BPoint ButtonCenter(BAlert* alert, int32 index)
	{
		EXPECT_TRUE(alert->Lock());
		BButton* button = alert->ButtonAt(index);
		BRect r = button->ConvertToWindow(button->Bounds());
		alert->Unlock();
		return BPoint(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2));
	}

	// Windows need an application object; as a member it exists before the test body runs and
	// outlasts it.
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

TEST_P(ControlsAlert, GoReturnsTheIndexOfTheClickedButton)
{
	// Each round needs a new alert, because Go() has deleted the last one.
	for (int32 index = 0; index < 3; index++) {
		auto* alert = new BAlert("", kQuestion, "Cancel", "Maybe", "Clear");
		GoCall call;
		Ask(&call, alert);
		test::click(alert, ButtonCenter(alert, index));
		EXPECT_EQ(Answer(&call), index);
	}
}

TEST_P(ControlsAlert, EnterChoosesTheLastButton)
{
	auto* alert =
		new BAlert("", kQuestion, "Cancel", "Clear", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	GoCall call;
	Ask(&call, alert);
	ASSERT_TRUE(alert->Lock());
	EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(1));
	alert->Unlock();
	test::key(alert, "\n");
	EXPECT_EQ(Answer(&call), 1);
}

TEST_P(ControlsAlert, AShortcutChoosesItsButton)
{
	auto* alert =
		new BAlert("", kQuestion, "Cancel", "Clear", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	EXPECT_EQ(alert->Shortcut(0), B_ESCAPE);
	GoCall call;
	Ask(&call, alert);
	test::key(alert, "x");
	EXPECT_TRUE(shown(alert)) << "other keys answer nothing";
	test::key(alert, "\x1b");
	EXPECT_EQ(Answer(&call), 0);
}

TEST_P(ControlsAlert, EscapeWithoutAShortcutDoesNothing)
{
	auto* alert = new BAlert("", "Width must be an integer between 1 and 999.", "Okay");
	GoCall call;
	Ask(&call, alert);
	test::key(alert, "\x1b");
	EXPECT_TRUE(shown(alert));
	// The click shows that the alert still works after the ignored key, and it lets the asker's
	// thread end.
	test::click(alert, ButtonCenter(alert, 0));
	EXPECT_EQ(Answer(&call), 0);
}

TEST_P(ControlsAlert, ClosingTheAlertAnswersWithItsEscapeButton)
{
	auto* alert = new BAlert("", kQuestion, "Cancel", "Clear");
	alert->SetShortcut(0, B_ESCAPE);
	GoCall call;
	Ask(&call, alert);
	// Enter would choose "Clear" at index 1, so an answer of 0 shows that closing goes by the
	// Escape shortcut and not by the default button.
	test::close_box(alert);
	EXPECT_EQ(Answer(&call), 0) << "never the destructive default";
}

TEST_P(ControlsAlert, IsSizedToItsTextWithButtonsLeftToRight)
{
	auto* shortAlert = new BAlert("", "Okay?", "Cancel", "Clear");
	auto* longAlert = new BAlert("",
								 "Mines must be an integer between 1 and Width*Height. "
								 "Mines must be an integer between 1 and Width*Height.",
								 "Okay");
	EXPECT_GT(longAlert->Bounds().Height(), shortAlert->Bounds().Height())
		<< "long text is wrapped onto more lines";
	EXPECT_LT(longAlert->Bounds().Width(), 400) << "at a readable width";

	BRect bounds = shortAlert->Bounds();
	BRect cancel = shortAlert->ButtonAt(0)->Frame();
	BRect clear = shortAlert->ButtonAt(1)->Frame();
	EXPECT_LT(cancel.right, clear.left);
	EXPECT_TRUE(bounds.Contains(cancel) && bounds.Contains(clear));
	EXPECT_EQ(shortAlert->ButtonAt(2), nullptr);
	EXPECT_STREQ(shortAlert->ButtonAt(1)->Label(), "Clear");
	// Go() was not called on these two, so they are still the test's to delete.
	delete shortAlert;
	delete longAlert;
}

TEST_P(ControlsAlert, DrawsTheSymbolOfItsType)
{
	struct Case {
		alert_type type;
		// A plain function pointer is enough, as the lambdas capture nothing. They check ranges of
		// colour, not exact values.
		bool (*looks)(rgb_color);
		const char* what;
	};
	const Case cases[] = {
		{B_INFO_ALERT, [](rgb_color c) { return c.blue > 150 && c.red < 100; }, "blue"},
		{B_WARNING_ALERT, [](rgb_color c) { return c.red > 200 && c.green > 150 && c.blue < 100; },
		 "yellow"},
	};
	for (const Case& c : cases) {
		auto* alert = new BAlert("", "Okay?", "Okay", nullptr, nullptr, B_WIDTH_AS_USUAL, c.type);
		GoCall call;
		Ask(&call, alert);
		// Inside the 32-pixel symbol at (12, 12), away from the white glyph.
		rgb_color at = test::pixel(alert, 22, 34);
		EXPECT_TRUE(c.looks(at)) << c.what << ", got " << fwtest::ColorName(fwtest::Rgb(at));
		// Sent even after a wrong colour: the asker's thread must finish before its GoCall goes
		// out of scope.
		test::key(alert, "\n");
		Answer(&call);
	}
}

// The quit broadcast reaches an alert as soon as it exists: answered and deleted on its own
// thread before Go() goes on from Show(), Go() must not touch it again (ASan).
TEST_P(ControlsAlert, AnAlertAnsweredBeforeGoGoesOnIsNotTouchedAgain)
{
	// Static because a local class can't use the function's automatic variables, and kept outside
	// the alert because its destructor sets it.
	static std::atomic<bool> gone{false};
	struct AnsweredAtOnce : BAlert {
		AnsweredAtOnce() : BAlert("", kQuestion, "Cancel", "Clear") {}
		~AnsweredAtOnce() override { gone = true; }
		// Go() calls this on the test's thread. Waiting here until the alert's thread has handled
		// the queued quit and deleted the alert forces the order under test instead of leaving it
		// to chance. After settle() the object itself is gone, so only the static flag may be
		// read.
		void Show() override
		{
			BAlert::Show();
			// The alert's thread runs its queue to the end, this one waits.
			test::settle();
			EXPECT_TRUE(gone.load());
		}
	};
	auto* alert = new AnsweredAtOnce();
	alert->SetShortcut(0, B_ESCAPE);
	// Waits in the queue until Show() starts the window's thread.
	alert->PostMessage(B_QUIT_REQUESTED);
	EXPECT_EQ(alert->Go(), 0) << "closed without a button: the Escape button";
	// The alert pointer is dangling by now, so the application is asked instead.
	EXPECT_EQ(fApp.CountWindows(), 0);
}

// A window that asks a question from its own thread, and counts the messages it handles.
class AskingWindow : public BWindow {
public:
	enum : uint32 { kAsk = 1, kPing = 2 };
	explicit AskingWindow(BRect frame, const char* title)
		: BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		fField = new BTextControl(BRect(10, 10, 180, 30), "", "Width", "", nullptr);
		AddChild(fField);
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kAsk) {
			auto* alert = new BAlert("", kQuestion, "Cancel", "Clear");
			alert->SetShortcut(0, B_ESCAPE);
			// Published before Go() blocks this thread, since the test needs the pointer to answer
			// the alert. It is cleared afterwards because Go() has deleted what it points to.
			fAlert = alert;
			fAnswer = alert->Go();
			fAlert = nullptr;
		} else if (message->what == kPing) {
			fPings++;
		} else {
			BWindow::MessageReceived(message);
		}
	}
	BTextControl* fField;
	std::atomic<BAlert*> fAlert{nullptr};
	std::atomic<int32> fAnswer{-100};
	std::atomic<int> fPings{0};
};

TEST_P(ControlsAlert, GoOnAWindowsThreadHoldsThatWindowUntilAnswered)
{
	auto* window = new AskingWindow(BRect(10, 10, 209, 109), "Asker");
	window->Show();
	window->PostMessage(AskingWindow::kAsk);
	test::settle();
	BAlert* alert = window->fAlert.load();
	ASSERT_NE(alert, nullptr);
	// Posted while the window's thread is inside Go(), so it stays queued until MessageReceived()
	// returns: 0 pings before the click, 1 after it.
	window->PostMessage(AskingWindow::kPing);
	test::settle();
	EXPECT_EQ(window->fPings.load(), 0) << "the asking window handles nothing meanwhile";
	test::click(alert, ButtonCenter(alert, 1));
	EXPECT_EQ(window->fAnswer.load(), 1);
	EXPECT_EQ(window->fPings.load(), 1);
	EXPECT_FALSE(shown(alert));
	// Quit() needs the window locked and deletes it, so no Unlock() follows.
	if (window->Lock())
		window->Quit();
	test::settle();
}

TEST_P(ControlsAlert, TwoWindowsAndAnAlertEachKeepTheirOwnFocusAndKeys)
{
	auto* first = new AskingWindow(BRect(10, 10, 209, 109), "First");
	auto* second = new AskingWindow(BRect(300, 10, 499, 109), "Second");
	first->Show();
	second->Show();
	// Tab puts the focus on each window's field, where the typed digits have to land.
	test::key(first, "\t");
	test::key(second, "\t");
	test::type_text(first, "12");
	first->PostMessage(AskingWindow::kAsk);
	test::settle();
	BAlert* alert = first->fAlert.load();
	ASSERT_NE(alert, nullptr);
	test::type_text(second, "34");
	test::type_text(alert, "56"); // the alert has no field: nothing changes
	test::key(alert, "\x1b");
	EXPECT_EQ(first->fAnswer.load(), 0);
	test::type_text(first, "7");
	ASSERT_TRUE(first->Lock());
	// "12" was typed before the alert and "7" after it, so "127" shows that the field kept its
	// focus and that neither "34" nor "56" strayed in.
	EXPECT_STREQ(first->fField->Text(), "127");
	first->Quit();
	ASSERT_TRUE(second->Lock());
	EXPECT_STREQ(second->fField->Text(), "34");
	second->Quit();
	test::settle();
}

} // namespace

FW_CONTRACT_SUITE(ControlsAlert);

// Tests of the best-times window: its layout, and how the table's changes reach it.
#include <HSWindow.h>
#include <HighScores.h>

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <GameDefs.h>
#include <Headless.h>
#include <Message.h>
#include <OS.h>
#include <StringView.h>
#include <View.h>

#include <gtest/gtest.h>

#include "ShellSupport.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace test = platform::test;

namespace {

using fwtest::Bytes;
using fwtest::count_windows;
using fwtest::k12_85_999;
using fwtest::kDefaults;
using fwtest::read_bytes;
using fwtest::write_bytes;

class ScoresWindow : public ::testing::Test {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		std::string pattern = (fs::temp_directory_path() / "fw-hswin-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
		setenv("XDG_CONFIG_HOME", fRoot.c_str(), 1);
	}
	void TearDown() override
	{
		if (HSWindow* window = gHSWindow.load())
			test::close_box(window);
		// The table's save would make the folder again after it is removed.
		::testing::internal::CaptureStdout();
		fTable.reset();
		::testing::internal::GetCapturedStdout();
		fs::remove_all(fRoot);
	}

	// A table loaded from `file` (none when empty); its load messages are not looked at.
	void Load(const Bytes& file)
	{
		if (!file.empty())
			write_bytes(File(), file);
		::testing::internal::CaptureStdout();
		fTable = std::make_unique<HighScores>();
		::testing::internal::GetCapturedStdout();
	}
	fs::path File() const { return fRoot / "FieldWardenScores"; }

	static BView* Background(BWindow* window) { return window->ChildAt(0); }
	static BStringView* Row(BWindow* window, int index)
	{
		return dynamic_cast<BStringView*>(Background(window)->ChildAt(index));
	}
	static std::vector<std::string> Values(BWindow* window)
	{
		std::vector<std::string> texts;
		for (int i : {1, 3, 5})
			texts.push_back(Row(window, i)->Text());
		return texts;
	}
	using Texts = std::vector<std::string>;

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	fs::path fRoot;
	std::unique_ptr<HighScores> fTable;
};

TEST_F(ScoresWindow, ShowsTheThreeBestTimesInItsLayout)
{
	Load(k12_85_999);
	fTable->ShowWindow();
	HSWindow* window = gHSWindow.load();
	ASSERT_NE(window, nullptr);
	test::settle();

	EXPECT_STREQ(window->Title(), "High Scores");
	EXPECT_EQ(window->Frame(), BRect(100, 100, 300, 245));
	EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(window->Flags(), uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	ASSERT_EQ(window->CountChildren(), 1);

	BView* background = Background(window);
	EXPECT_EQ(background->Frame(), BRect(0, 0, 200, 145));
	EXPECT_EQ(background->ViewColor(), make_color(200, 200, 200, 255));
	EXPECT_STREQ(background->Name(), "");
	ASSERT_EQ(background->CountChildren(), 7);

	struct Expected {
		BRect frame;
		const char* text;
		alignment align;
	} rows[] = {
		{BRect(10, 10, 100, 30), "Beginner", B_ALIGN_LEFT},
		{BRect(150, 10, 190, 30), "12", B_ALIGN_RIGHT},
		{BRect(10, 40, 100, 60), "Intermediate", B_ALIGN_LEFT},
		{BRect(150, 40, 190, 60), "85", B_ALIGN_RIGHT},
		{BRect(10, 70, 100, 90), "Expert", B_ALIGN_LEFT},
		{BRect(150, 70, 190, 90), "999", B_ALIGN_RIGHT},
	};
	for (int i = 0; i < 6; i++) {
		SCOPED_TRACE("child " + std::to_string(i));
		BStringView* view = Row(window, i);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(view->Frame(), rows[i].frame);
		EXPECT_STREQ(view->Text(), rows[i].text);
		EXPECT_EQ(view->Alignment(), rows[i].align);
		EXPECT_STREQ(view->Name(), "");
		BFont font;
		view->GetFont(&font);
		EXPECT_TRUE(font == *be_bold_font);
	}
	BButton* button = dynamic_cast<BButton*>(background->ChildAt(6));
	ASSERT_NE(button, nullptr);
	EXPECT_EQ(button->Frame(), BRect(130, 105, 190, 135));
	EXPECT_STREQ(button->Label(), "Okay");
	ASSERT_NE(button->Message(), nullptr);
	EXPECT_EQ(button->Message()->what, B_QUIT_REQUESTED);
	EXPECT_EQ(window->DefaultButton(), nullptr);
}

// Only a file the program did not write holds times outside 0 to 999: they are shown as the
// counters show them, never as a number cut to the view's room.
TEST_F(ScoresWindow, TimesOutsideTheCountersRangeShowAsTheCountersClampThem)
{
	auto values = [&](const Bytes& file) {
		Load(file);
		fTable->ShowWindow();
		HSWindow* window = gHSWindow.load();
		test::settle();
		std::vector<rgb_color> pixels;
		for (int y = 10; y <= 90; y++) {
			for (int x = 150; x <= 190; x++)
				pixels.push_back(test::pixel(window, x, y));
		}
		Texts texts = Values(window);
		test::close_box(window);
		test::settle();
		return std::make_pair(texts, pixels);
	};
	// -2147483648, 1000000 and -1, as a file the program did not write can hold them.
	auto wide =
		values({0x01, 0x00, 0x00, 0x00, 0x80, 0x40, 0x42, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
	auto clamped =
		values({0x01, 0x00, 0x00, 0x00, 0x00, 0xE7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
	EXPECT_EQ(wide.first, (Texts{"0", "999", "0"}));
	EXPECT_EQ(clamped.first, wide.first);
	ASSERT_EQ(wide.second.size(), clamped.second.size());
	for (size_t i = 0; i < wide.second.size(); i++) {
		const rgb_color& a = wide.second[i];
		const rgb_color& b = clamped.second[i];
		ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue)
			<< "pixel (" << 150 + i % 41 << ", " << 10 + i / 41 << ")";
	}
}

// Quit without being asked, as another window or a test may quit it, the window is gone all
// the same: no pointer to it may stay behind.
TEST_F(ScoresWindow, OkayAndTheCloseBoxCloseItAndTheNextBestTimeOpensANewOne)
{
	enum class Way { Okay, CloseBox, QuitUnasked };
	Load({});
	for (Way way : {Way::Okay, Way::CloseBox, Way::QuitUnasked}) {
		SCOPED_TRACE(way == Way::Okay ? "Okay" : way == Way::CloseBox ? "close box" : "Quit()");
		fTable->ShowWindow();
		HSWindow* window = gHSWindow.load();
		test::settle();
		if (way == Way::Okay) {
			test::click(window, BPoint(160, 120));
		} else if (way == Way::CloseBox) {
			test::close_box(window);
		} else {
			ASSERT_TRUE(window->Lock());
			window->Quit();
			test::settle();
		}
		EXPECT_EQ(gHSWindow.load(), nullptr);
		EXPECT_EQ(count_windows("High Scores"), 0);
	}
	fTable->RecordTime(2, 120);
	ASSERT_NE(gHSWindow.load(), nullptr);
	EXPECT_EQ(Values(gHSWindow.load()), (Texts{"999", "120", "999"}));
}

TEST_F(ScoresWindow, ANewBestTimeWithoutAWindowOpensOne)
{
	Load(k12_85_999);
	fTable->RecordTime(3, 400);
	HSWindow* window = gHSWindow.load();
	ASSERT_NE(window, nullptr);
	test::settle();
	EXPECT_EQ(count_windows("High Scores"), 1);
	EXPECT_EQ(window->Frame(), BRect(100, 100, 300, 245));
	EXPECT_EQ(Values(window), (Texts{"12", "85", "400"}));
	EXPECT_EQ(fTable->BestTime(3), 400);
}

TEST_F(ScoresWindow, ANewBestTimeWithTheWindowOpenChangesOnlyItsRow)
{
	Load(k12_85_999);
	fTable->ShowWindow();
	HSWindow* window = gHSWindow.load();
	test::settle();
	window->Lock();
	window->MoveTo(300, 320);
	window->Unlock();

	fTable->RecordTime(2, 60);
	// The text changes at once, under the window's lock, without waiting for the window.
	EXPECT_EQ(Values(window), (Texts{"12", "60", "999"}));
	fTable->RecordTime(3, 400);
	EXPECT_EQ(Values(window), (Texts{"12", "60", "400"}));
	test::settle();
	EXPECT_EQ(gHSWindow.load(), window);
	EXPECT_EQ(count_windows("High Scores"), 1);
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(300, 320));
}

TEST_F(ScoresWindow, TimesThatDoNotBeatTheBestChangeNothingAndOpenNothing)
{
	struct Case {
		const char* name;
		int32 level;
		int32 seconds;
	} cases[] = {
		{"equal", 1, 12},       {"slower", 2, 86},  {"999 against the default", 3, 999},
		{"custom board", 4, 1}, {"no level", 0, 1},
	};
	Load(k12_85_999);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		fTable->RecordTime(c.level, c.seconds);
		EXPECT_EQ(gHSWindow.load(), nullptr);
		EXPECT_EQ(fTable->BestTime(1), 12);
		EXPECT_EQ(fTable->BestTime(2), 85);
		EXPECT_EQ(fTable->BestTime(3), 999);
	}
	test::settle();
	EXPECT_EQ(count_windows("High Scores"), 0);
	fTable.reset();
	EXPECT_EQ(read_bytes(File()), k12_85_999);
}

TEST_F(ScoresWindow, ClearWithTheWindowOpenShows999AtOnceAndReachesTheFileAtTheEnd)
{
	Load(k12_85_999);
	fTable->ShowWindow();
	HSWindow* window = gHSWindow.load();
	test::settle();

	fTable->Clear();
	EXPECT_EQ(Values(window), (Texts{"999", "999", "999"}));
	EXPECT_EQ(gHSWindow.load(), window);
	EXPECT_EQ(read_bytes(File()), k12_85_999) << "a clear is written only at the end";

	test::close_box(window);
	fTable.reset();
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

TEST_F(ScoresWindow, ShowingItAgainReplacesTheWindowAtItsFixedPlace)
{
	Load(k12_85_999);
	fTable->ShowWindow();
	HSWindow* first = gHSWindow.load();
	test::settle();
	first->Lock();
	first->MoveTo(400, 400);
	first->Unlock();
	fTable->RecordTime(1, 5);

	fTable->ShowWindow();
	HSWindow* second = gHSWindow.load();
	test::settle();
	ASSERT_NE(second, nullptr);
	std::vector<BWindow*> shown = test::windows();
	EXPECT_EQ(count_windows("High Scores"), 1);
	EXPECT_NE(std::find(shown.begin(), shown.end(), second), shown.end());
	EXPECT_EQ(second->Frame(), BRect(100, 100, 300, 245));
	EXPECT_EQ(Values(second), (Texts{"5", "85", "999"}));
}

// Stands in for the main window: updates the table on its own thread with its own lock held,
// as the win handling and the clear question do.
class Updater : public BWindow {
public:
	explicit Updater(HighScores* table)
		: BWindow(BRect(200, 200, 351, 414), "Updater", B_TITLED_WINDOW, 0), fTable(table)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		int32 step = 0, level = 0, seconds = 0;
		switch (message->what) {
		case kUpdate:
			message->FindInt32("step", &step);
			if (step % 2 == 0)
				fTable->Clear();
			else
				fTable->RecordTime(1 + step % 3, 998 - step);
			break;
		case kRecord:
			message->FindInt32("level", &level);
			message->FindInt32("seconds", &seconds);
			fTable->RecordTime(level, seconds);
			break;
		case MSG_SHOW_SCORES:
			fTable->ShowWindow();
			break;
		default:
			BWindow::MessageReceived(message);
		}
	}
	void Record(int32 level, int32 seconds)
	{
		BMessage message(kRecord);
		message.AddInt32("level", level);
		message.AddInt32("seconds", seconds);
		PostMessage(&message);
	}
	static constexpr uint32 kUpdate = four_cc('u', 'p', 'd', 't');
	static constexpr uint32 kRecord = four_cc('r', 'e', 'c', 'd');

private:
	HighScores* fTable;
};

// "Show High Scores" with the window open waits on the main window's thread for the old one
// to go, without a timed wait: on the virtual clock, the new window is there once every
// thread is idle, and no clock has moved.
TEST_F(ScoresWindow, ShowingItAgainWaitsForTheOldWindowWithoutPolling)
{
	Load(k12_85_999);
	Updater* main = new Updater(fTable.get());
	main->Show();
	main->PostMessage(MSG_SHOW_SCORES);
	test::settle();
	HSWindow* first = gHSWindow.load();
	ASSERT_NE(first, nullptr);
	bigtime_t now = system_time();

	main->PostMessage(MSG_SHOW_SCORES);
	test::settle();
	EXPECT_EQ(system_time(), now);
	HSWindow* second = gHSWindow.load();
	EXPECT_NE(second, nullptr);
	EXPECT_NE(second, first);
	EXPECT_EQ(count_windows("High Scores"), 1);
	ASSERT_TRUE(main->Lock());
	main->Quit();
	test::settle();
}

// "Okay" is being handled when a new best time comes: the closing window cannot show it, so the
// time opens the next window. The best-times window's thread is first in line for its lock.
TEST_F(ScoresWindow, ANewBestTimeWhileTheWindowClosesOpensTheNextOne)
{
	Load(k12_85_999);
	Updater* main = new Updater(fTable.get());
	main->Show();
	fTable->ShowWindow();
	HSWindow* closing = gHSWindow.load();
	test::settle();
	ASSERT_TRUE(closing->Lock());
	test::close_box(closing);
	main->Record(1, 5);
	test::settle();
	closing->Unlock();
	test::settle();

	HSWindow* next = gHSWindow.load();
	ASSERT_NE(next, nullptr);
	EXPECT_NE(next, closing);
	EXPECT_EQ(count_windows("High Scores"), 1);
	EXPECT_EQ(Values(next), (Texts{"5", "85", "999"}));
	ASSERT_TRUE(main->Lock());
	main->Quit();
	test::settle();
}

// Updates from the main window's thread while the best-times window closes on its own: no
// update may touch the closing window's views once they are gone (ASan), and no access may
// race (TSan). Lock order: the updater's lock, then the best-times window's.
TEST_F(ScoresWindow, UpdatesRacingTheWindowClosingAreSafe)
{
	Load(k12_85_999);
	Updater* updater = new Updater(fTable.get());
	updater->Show();
	int32 step = 0;
	for (int round = 0; round < 20; round++) {
		if (gHSWindow.load() == nullptr)
			fTable->ShowWindow();
		HSWindow* window = gHSWindow.load();
		for (int i = 0; i < 50; i++) {
			BMessage update(Updater::kUpdate);
			update.AddInt32("step", step++);
			updater->PostMessage(&update);
		}
		test::close_box(window);
		test::settle();
	}
	ASSERT_TRUE(updater->Lock());
	updater->Quit();
	test::settle();
	// The last two steps: a clear, then Beginner at 998 - 999 = -1 s.
	EXPECT_EQ(step, 1000);
	EXPECT_EQ(fTable->BestTime(1), -1);
	EXPECT_EQ(fTable->BestTime(2), 999);
	EXPECT_EQ(fTable->BestTime(3), 999);
	EXPECT_LE(count_windows("High Scores"), 1);
	if (HSWindow* window = gHSWindow.load()) {
		EXPECT_EQ(Values(window), (Texts{"0", "999", "999"}));
	}
}

} // namespace

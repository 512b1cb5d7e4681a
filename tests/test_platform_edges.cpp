// The kits' edges on every backend: windows made and quit from many threads at once, a
// window quit while its pixels are being presented, a view removed in its own Draw, input
// for a window already gone. Nothing may crash, leak (ASan) or race (TSan).
#include <Application.h>
#include <Headless.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "../platform/backend/Backend.h"

#include <gtest/gtest.h>

#include "BackendTest.h"
#include "Pixels.h"

#include <atomic>
#include <thread>

namespace test = platform::test;

namespace {

class PlatformEdges : public fwtest::BackendTest {
protected:
	// The main thread's display turns, without waiting, until `done` holds: what the
	// application's loop does while other threads work.
	template <typename Done> void PumpUntil(Done done)
	{
		while (!done()) {
			platform::backend().pump(0);
			std::this_thread::yield();
		}
		test::settle();
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

// A view that records its hooks.
class Probe : public BView {
public:
	Probe(BRect frame, rgb_color color) : BView(frame, "probe", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(color);
	}
	void MouseDown(BPoint) override { fDowns++; }
	void KeyDown(const char*, int32) override { fKeys++; }
	std::atomic<int> fDowns{0};
	std::atomic<int> fKeys{0};
};

TEST_P(PlatformEdges, WindowsMadeShownAndQuitFromManyThreadsAtOnceAllGo)
{
	constexpr int kThreads = 6, kRounds = 8;
	static std::atomic<int> finished;
	finished = 0;
	std::vector<thread_id> threads;
	for (int i = 0; i < kThreads; i++) {
		threads.push_back(spawn_thread(
			[](void*) -> int32 {
				for (int round = 0; round < kRounds; round++) {
					auto* window = new BWindow(BRect(10, 10, 89, 49), "Busy", B_TITLED_WINDOW, 0);
					window->AddChild(new Probe(BRect(0, 0, 79, 39), make_color(0, 128, 0)));
					window->Show();
					if (round % 2 == 0 && window->Lock())
						window->SetTitle("Busier");
					if (window->Lock())
						window->Quit();
				}
				finished++;
				return 0;
			},
			"maker", B_NORMAL_PRIORITY, nullptr));
		resume_thread(threads.back());
	}
	PumpUntil([] { return finished.load() == kThreads; });
	for (thread_id thread : threads)
		wait_for_thread(thread, nullptr);
	test::settle();
	EXPECT_EQ(fApp.CountWindows(), 0);
	EXPECT_TRUE(test::windows().empty());

	// The backend still makes and shows a window as before.
	auto* window = new BWindow(BRect(10, 10, 89, 49), "After", B_TITLED_WINDOW, 0);
	window->AddChild(new Probe(BRect(0, 0, 79, 39), make_color(0, 128, 0)));
	window->Show();
	test::settle();
	EXPECT_EQ(fwtest::Rgb(test::pixel(window, 79, 39)), fwtest::Rgb(0, 128, 0));
}

// A thread keeps drawing while the main thread presents, then quits the window in the middle
// of it; the quit waits for no present and no present touches the window after it.
TEST_P(PlatformEdges, AWindowQuitWhileItsPixelsArePresentedGoesCleanly)
{
	for (int round = 0; round < 4; round++) {
		auto* window = new BWindow(BRect(10, 10, 209, 149), "Presented", B_TITLED_WINDOW, 0);
		auto* probe = new Probe(BRect(0, 0, 199, 139), make_color(200, 0, 0));
		window->AddChild(probe);
		window->Show();
		test::settle();
		static std::atomic<bool> quit;
		quit = false;
		struct Job {
			BWindow* window;
			BView* view;
		};
		static Job job;
		job = {window, probe};
		thread_id drawer = spawn_thread(
			[](void*) -> int32 {
				for (int i = 0; i < 200 && job.window->Lock(); i++) {
					job.view->SetViewColor(make_color(uint8(i), 0, 0));
					job.view->Invalidate();
					job.window->Unlock();
				}
				if (job.window->Lock())
					job.window->Quit();
				quit = true;
				return 0;
			},
			"drawer", B_NORMAL_PRIORITY, nullptr);
		resume_thread(drawer);
		PumpUntil([] { return quit.load(); });
		wait_for_thread(drawer, nullptr);
		test::settle();
		EXPECT_EQ(fApp.CountWindows(), 0) << "round " << round;
	}
}

// A view that takes itself out of its window the first time it draws.
class Leaver : public BView {
public:
	Leaver(BRect frame) : BView(frame, "leaver", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(0, 0, 255);
	}
	void Draw(BRect) override
	{
		fDraws++;
		if (Parent() != nullptr)
			Parent()->RemoveChild(this);
	}
	int fDraws = 0;
};

TEST_P(PlatformEdges, AViewRemovedInItsOwnDrawLeavesTheRestDrawn)
{
	auto* window = new BWindow(BRect(10, 10, 109, 69), "Leaving", B_TITLED_WINDOW, 0);
	auto* back = new Probe(BRect(0, 0, 99, 59), make_color(0, 128, 0));
	auto* leaver = new Leaver(BRect(10, 10, 29, 29));
	auto* after = new Probe(BRect(50, 10, 69, 29), make_color(255, 255, 0));
	window->AddChild(back);
	back->AddChild(leaver);
	back->AddChild(after);
	window->Show();
	test::settle();
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(leaver->Parent(), nullptr);
	EXPECT_EQ(leaver->fDraws, 1);
	back->Invalidate();
	window->Unlock();
	test::settle();
	EXPECT_EQ(fwtest::Rgb(test::pixel(window, 60, 20)), fwtest::Rgb(255, 255, 0))
		<< "the view after the removed one is drawn";
	EXPECT_EQ(fwtest::Rgb(test::pixel(window, 20, 20)), fwtest::Rgb(0, 128, 0))
		<< "where the removed view was, its parent shows";
	delete leaver;
}

// Input the display still holds for a window that has gone meanwhile is dropped, and the
// windows left get theirs as before; a press whose window went ends where it is released.
TEST_P(PlatformEdges, InputForAWindowAlreadyGoneIsDropped)
{
	auto* gone = new BWindow(BRect(10, 10, 109, 69), "Gone", B_TITLED_WINDOW, 0);
	gone->AddChild(new Probe(BRect(0, 0, 99, 59), make_color(0, 128, 0)));
	auto* kept = new BWindow(BRect(200, 10, 299, 69), "Kept", B_TITLED_WINDOW, 0);
	auto* probe = new Probe(BRect(0, 0, 99, 59), make_color(0, 0, 128));
	kept->AddChild(probe);
	gone->Show();
	kept->Show();
	test::settle();

	test::hold_display(true);
	test::key(gone, "x");
	test::key(gone, "\n");
	test::mouse_move(gone, BPoint(20, 20));
	test::click(gone, BPoint(20, 20));
	test::mouse_down(gone, BPoint(30, 30), B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(gone->Lock());
	gone->Quit();
	test::hold_display(false);
	test::settle();
	EXPECT_EQ(fApp.CountWindows(), 1);

	// The press of the window that went ends with this release.
	test::mouse_up(kept, BPoint(20, 20), 0);
	test::click(kept, BPoint(20, 20));
	ASSERT_TRUE(kept->Lock());
	probe->MakeFocus(true);
	kept->Unlock();
	test::key(kept, "x");
	EXPECT_EQ(probe->fDowns.load(), 1);
	EXPECT_EQ(probe->fKeys.load(), 1);
}

} // namespace

FW_CONTRACT_SUITE(PlatformEdges);

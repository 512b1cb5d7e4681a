// Kernel and application kit: threads, the virtual clock, looper locks and queues.
#include <AppDefs.h>
#include <Application.h>
#include <Headless.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace test = platform::test;

namespace {

class PlatformThreads : public ::testing::Test {
protected:
	void SetUp() override { test::use_virtual_clock(); }
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

// Windows' threads and their input, on every backend.
class WindowThreads : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		test::use_virtual_clock();
	}
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

// A window that records what its hooks saw.
class RecordingWindow : public BWindow {
public:
	RecordingWindow() : BWindow(BRect(10, 10, 109, 59), "Recorder", B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> lock(fMutex);
		int32 n = -1;
		message->FindInt32("n", &n);
		fSeen.push_back(n);
		fLockedInHook = fLockedInHook && IsLocked();
	}
	std::vector<int32> Seen()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fSeen;
	}
	bool fLockedInHook = true;

private:
	std::mutex fMutex;
	std::vector<int32> fSeen;
};

struct LockProbe {
	BLooper* looper;
	std::atomic<int> stage{0};
	bool locked = false;
};

int32
lock_from_thread(void* data)
{
	auto* probe = static_cast<LockProbe*>(data);
	probe->stage = 1;
	probe->locked = probe->looper->Lock();
	probe->stage = 2;
	if (probe->locked)
		probe->looper->Unlock();
	return 0;
}

} // namespace

TEST_F(PlatformThreads, SnoozeWakesExactlyAtItsDeadline)
{
	static std::atomic<bigtime_t> woke{0};
	bigtime_t start = system_time();
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			snooze(5000);
			woke = system_time();
			return 7;
		},
		"sleeper", B_NORMAL_PRIORITY, nullptr);
	ASSERT_GT(thread, 0);
	test::settle();
	EXPECT_EQ(woke.load(), 0) << "a spawned thread waits for resume_thread";
	resume_thread(thread);
	test::advance(4999);
	EXPECT_EQ(woke.load(), 0);
	test::advance(1);
	EXPECT_EQ(woke.load(), start + 5000);
	status_t value = 0;
	EXPECT_EQ(wait_for_thread(thread, &value), B_OK);
	EXPECT_EQ(value, 7);
	EXPECT_EQ(snooze(0), B_OK) << "no wait for a time not above 0";
	EXPECT_EQ(snooze(-5), B_OK);
}

TEST_F(PlatformThreads, FindThreadByNameAndSelf)
{
	thread_id thread = spawn_thread([](void*) -> int32 { return 0; }, "Timer", 100, nullptr);
	EXPECT_EQ(find_thread("Timer"), thread);
	EXPECT_GT(find_thread(nullptr), 0);
	EXPECT_NE(find_thread(nullptr), thread);
	kill_thread(thread);
	test::settle();
	EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID) << "killing an ended thread is harmless";
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
}

TEST_F(PlatformThreads, KilledThreadWakesFromSnoozeAtOnce)
{
	static std::atomic<bool> ranOn{false};
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			snooze(1000000000);
			ranOn = true;
			return 0;
		},
		"long sleep", B_NORMAL_PRIORITY, nullptr);
	resume_thread(thread);
	test::settle();
	EXPECT_EQ(kill_thread(thread), B_OK);
	EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
	EXPECT_FALSE(ranOn.load());
}

TEST_F(PlatformThreads, LockIsRecursiveAndExcludesOtherThreads)
{
	BLooper looper("plain");
	ASSERT_TRUE(looper.Lock());
	ASSERT_TRUE(looper.Lock()) << "the holder may lock again";
	LockProbe probe{&looper};
	thread_id thread = spawn_thread(lock_from_thread, "locker", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	test::settle();
	EXPECT_EQ(probe.stage.load(), 1) << "the second thread waits for the lock";
	looper.Unlock();
	test::settle();
	EXPECT_EQ(probe.stage.load(), 1) << "one Unlock of two keeps the lock";
	looper.Unlock();
	wait_for_thread(thread, nullptr);
	EXPECT_EQ(probe.stage.load(), 2);
	EXPECT_TRUE(probe.locked);
	EXPECT_FALSE(looper.IsLocked());
}

TEST_F(PlatformThreads, KilledWhileWaitingForTheKillersLockNeverGetsIt)
{
	BLooper looper("contended");
	static std::atomic<bool> pastLock{false};
	ASSERT_TRUE(looper.Lock());
	thread_id thread = spawn_thread(
		[](void* data) -> int32 {
			static_cast<BLooper*>(data)->Lock();
			pastLock = true;
			static_cast<BLooper*>(data)->Unlock();
			return 0;
		},
		"waiter", B_NORMAL_PRIORITY, &looper);
	resume_thread(thread);
	test::settle();
	kill_thread(thread);
	looper.Unlock();
	wait_for_thread(thread, nullptr);
	EXPECT_FALSE(pastLock.load());
	EXPECT_TRUE(looper.Lock()) << "the lock is free, not held by the killed thread";
	looper.Unlock();
}

TEST_P(WindowThreads, WindowHandlesMessagesInOrderWithItsLockHeld)
{
	auto* window = new RecordingWindow();
	window->Show();
	for (int32 i = 0; i < 50; i++) {
		BMessage message(four_cc('t', 'i', 'c', 'k'));
		message.AddInt32("n", i);
		window->PostMessage(&message);
	}
	test::settle();
	std::vector<int32> expected;
	for (int32 i = 0; i < 50; i++)
		expected.push_back(i);
	EXPECT_EQ(window->Seen(), expected);
	EXPECT_TRUE(window->fLockedInHook);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	test::settle();
}

TEST_P(WindowThreads, LockingAQuitWindowFailsAndMessengersGoQuiet)
{
	auto* window = new RecordingWindow();
	window->Show();
	BMessenger messenger(window);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(four_cc('p', 'i', 'n', 'g')), B_OK);

	// A thread waits for the lock while the holder quits the window.
	ASSERT_TRUE(window->Lock());
	LockProbe probe{window};
	thread_id thread = spawn_thread(lock_from_thread, "late locker", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	test::settle();
	window->Quit();
	wait_for_thread(thread, nullptr);
	test::settle();
	EXPECT_FALSE(probe.locked) << "a window that quit cannot be locked";
	EXPECT_FALSE(window->Lock()) << "a stale pointer is checked, never followed";
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(four_cc('p', 'i', 'n', 'g')), B_BAD_PORT_ID);
	EXPECT_EQ(fApp.CountWindows(), 0);
}

// A window made after another has quit must not be taken for it: were it given the same
// address, a Lock() through the old pointer would lock the new window.
TEST_P(WindowThreads, AStalePointerNeverLocksAWindowMadeAfterIt)
{
	int reused = 0, locked = 0;
	for (int cycle = 0; cycle < 200; cycle++) {
		auto* old = new RecordingWindow();
		old->Show();
		old->PostMessage(B_QUIT_REQUESTED);
		test::settle();
		auto* next = new RecordingWindow();
		next->Show();
		reused += next == old;
		if (old->Lock()) {
			locked++;
			old->Unlock();
		}
		ASSERT_TRUE(next->Lock());
		next->Quit();
		test::settle();
	}
	EXPECT_EQ(reused, 0);
	EXPECT_EQ(locked, 0);
}

// Idle windows sleep through another window's traffic: each waiting thread is woken only for
// what it waits for (a message of its own, its lock, its deadline), never for every change.
TEST_P(WindowThreads, ATrafficOfMessagesWakesOnlyItsWindow)
{
	std::vector<RecordingWindow*> idle;
	for (int i = 0; i < 10; i++) {
		idle.push_back(new RecordingWindow());
		idle.back()->Show();
	}
	auto* busy = new RecordingWindow();
	busy->Show();
	test::settle();
	std::vector<int64> before;
	for (RecordingWindow* window : idle)
		before.push_back(test::wakeups(window->Thread()));
	int64 busyBefore = test::wakeups(busy->Thread());
	for (int32 i = 0; i < 200; i++) {
		BMessage message(four_cc('t', 'i', 'c', 'k'));
		message.AddInt32("n", i);
		busy->PostMessage(&message);
		if (i % 10 == 0)
			test::settle();
	}
	test::settle();
	EXPECT_EQ(busy->Seen().size(), 200u);
	EXPECT_GT(test::wakeups(busy->Thread()), busyBefore);
	for (size_t i = 0; i < idle.size(); i++)
		EXPECT_EQ(test::wakeups(idle[i]->Thread()), before[i]) << "idle window " << i;
	for (RecordingWindow* window : idle) {
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
	ASSERT_TRUE(busy->Lock());
	busy->Quit();
	test::settle();
}

// A message to a thread waits in its mailbox, also for a thread that has not run yet; a
// thread that has ended takes none.
TEST_F(PlatformThreads, AThreadsMailboxTakesAMessageBeforeTheThreadRuns)
{
	static std::atomic<int32> got[2] = {-1, -1};
	static std::atomic<thread_id> from{0};
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			for (auto& slot : got) {
				int32 value = 0;
				thread_id sender = 0;
				int32 code = receive_data(&sender, &value, sizeof(value));
				slot = code * 1000 + value;
				from = sender;
			}
			return 0;
		},
		"receiver", B_NORMAL_PRIORITY, nullptr);
	int32 value = 7;
	EXPECT_EQ(send_data(thread, 1, &value, sizeof(value)), B_OK);
	EXPECT_TRUE(has_data(thread));
	resume_thread(thread);
	test::settle();
	EXPECT_EQ(got[0].load(), 1007);
	EXPECT_EQ(from.load(), find_thread(nullptr));
	EXPECT_FALSE(has_data(thread));
	EXPECT_EQ(got[1].load(), -1) << "the thread waits for the next message";
	value = 8;
	EXPECT_EQ(send_data(thread, 2, &value, sizeof(value)), B_OK);
	EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
	EXPECT_EQ(got[1].load(), 2008);
	EXPECT_EQ(send_data(thread, 3, &value, sizeof(value)), B_BAD_THREAD_ID);
}

// A thread that ends leaves no record behind (a game starts a clock thread per game).
TEST_F(PlatformThreads, EndedThreadsLeaveNoRecords)
{
	test::settle();
	size_t start = test::thread_records();
	for (int i = 0; i < 300; i++) {
		thread_id thread = spawn_thread(
			[](void*) -> int32 {
				snooze(1000000);
				return 0;
			},
			"Timer", B_REAL_TIME_DISPLAY_PRIORITY, nullptr);
		resume_thread(thread);
		kill_thread(thread);
	}
	test::settle();
	EXPECT_EQ(test::thread_records(), start);
	thread_id last = spawn_thread([](void*) -> int32 { return 5; }, "last", 10, nullptr);
	resume_thread(last);
	test::settle();
	status_t value = 0;
	EXPECT_EQ(wait_for_thread(last, &value), B_OK) << "a recent end still gives its value";
	EXPECT_EQ(value, 5);
	EXPECT_EQ(kill_thread(last), B_BAD_THREAD_ID);
}

// A free lock goes to the thread that waited first, not to the thread that just let it go and
// takes it again (the clock's tick waits between a window's messages, never for ever).
TEST_F(PlatformThreads, AFreedLockGoesToTheFirstWaiter)
{
	BLooper looper("fair");
	ASSERT_TRUE(looper.Lock());
	LockProbe probe{&looper};
	thread_id thread = spawn_thread(lock_from_thread, "waiter", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	test::settle();
	ASSERT_EQ(probe.stage.load(), 1);
	looper.Unlock();
	ASSERT_TRUE(looper.Lock());
	EXPECT_EQ(probe.stage.load(), 2) << "the waiter had the lock in between";
	looper.Unlock();
	wait_for_thread(thread, nullptr);
	EXPECT_TRUE(probe.locked);
}

TEST_P(WindowThreads, CloseBoxAsksTheWindowAndTrueDeletesIt)
{
	struct Stubborn : BWindow {
		Stubborn() : BWindow(BRect(0, 0, 49, 49), "Stubborn", B_TITLED_WINDOW, 0) {}
		bool QuitRequested() override { return ++fAsked > 1; }
		std::atomic<int> fAsked{0};
	};
	auto* window = new Stubborn();
	window->Show();
	test::close_box(window);
	EXPECT_EQ(window->fAsked.load(), 1);
	EXPECT_EQ(fApp.CountWindows(), 1) << "false keeps the window";
	test::close_box(window);
	EXPECT_EQ(fApp.CountWindows(), 0);
}

TEST_F(PlatformThreads, ApplicationQuitAsksEveryWindowThenRunReturns)
{
	auto* first = new RecordingWindow();
	auto* second = new RecordingWindow();
	first->Show();
	second->Show();
	static std::atomic<bool> ran{false};
	thread_id runner = spawn_thread(
		[](void*) -> int32 {
			be_app->Run();
			ran = true;
			return 0;
		},
		"app", B_NORMAL_PRIORITY, nullptr);
	resume_thread(runner);
	be_app->PostMessage(B_QUIT_REQUESTED);
	wait_for_thread(runner, nullptr);
	EXPECT_TRUE(ran.load());
	EXPECT_EQ(fApp.CountWindows(), 0);
}

TEST_P(WindowThreads, GetMouseAnswersEveryButtonChangeAndOnlyTheLatestMoveBeforeIt)
{
	struct Tracker : BView {
		Tracker() : BView(BRect(0, 0, 99, 49), "tracker", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}
		void MouseDown(BPoint where) override
		{
			fTrail.push_back({where, 99});
			uint32 buttons = 1;
			while (buttons != 0) {
				BPoint p;
				GetMouse(&p, &buttons, true);
				fTrail.push_back({p, buttons});
				if (buttons != 0)
					snooze(20000);
			}
		}
		std::vector<std::pair<BPoint, uint32>> fTrail;
	};
	auto* window = new BWindow(BRect(0, 0, 99, 49), "Mouse", B_TITLED_WINDOW, 0);
	auto* view = new Tracker();
	window->AddChild(view);
	window->Show();
	const uint32 both = B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON;
	test::mouse_down(window, BPoint(5, 6), B_SECONDARY_MOUSE_BUTTON);
	test::mouse_move(window, BPoint(30, 7));
	test::mouse_move(window, BPoint(31, 8));
	test::mouse_down(window, BPoint(32, 8), both);
	test::mouse_move(window, BPoint(33, 9));
	test::mouse_move(window, BPoint(34, 9));
	test::mouse_up(window, BPoint(40, 9), B_PRIMARY_MOUSE_BUTTON);
	test::mouse_up(window, BPoint(41, 9), 0);
	test::advance(200000);
	ASSERT_TRUE(window->Lock());
	// The press; the first query answers the press itself; then, however late the queries
	// come, each press and release in order, and before each only the latest move.
	std::vector<std::pair<BPoint, uint32>> expected = {{BPoint(5, 6), 99},
													   {BPoint(5, 6), B_SECONDARY_MOUSE_BUTTON},
													   {BPoint(31, 8), B_SECONDARY_MOUSE_BUTTON},
													   {BPoint(32, 8), both},
													   {BPoint(34, 9), both},
													   {BPoint(40, 9), B_PRIMARY_MOUSE_BUTTON},
													   {BPoint(41, 9), 0}};
	EXPECT_EQ(view->fTrail, expected);
	window->Quit();
	test::settle();
}

namespace {

// A view that records the moves and presses it is handed.
struct MoveRecorder : BView {
	MoveRecorder() : BView(BRect(0, 0, 99, 49), "moves", B_FOLLOW_ALL_SIDES, 0) {}
	void MouseDown(BPoint where) override { fSeen.push_back({'d', where}); }
	void MouseUp(BPoint where) override { fSeen.push_back({'u', where}); }
	void MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		fSeen.push_back({'m', where});
	}
	std::vector<std::pair<char, BPoint>> fSeen;
};

std::vector<BPoint>
path_of(int count, float y)
{
	std::vector<BPoint> path;
	for (int i = 0; i < count; i++)
		path.emplace_back(float(i % 90), y);
	return path;
}

} // namespace

// A mouse sends thousands of moves a second: however many wait for a busy window, it
// handles one, at the latest position, and a press or release between them keeps its place
// with the last move before it.
TEST_P(WindowThreads, QueuedMovesReachAViewAsTheLatestOneInOrderWithPresses)
{
	auto* window = new BWindow(BRect(0, 0, 99, 49), "Moves", B_TITLED_WINDOW, 0);
	auto* view = new MoveRecorder();
	window->AddChild(view);
	window->Show();
	using Seen = std::vector<std::pair<char, BPoint>>;
	test::mouse_down(window, BPoint(5, 5), B_PRIMARY_MOUSE_BUTTON);
	test::mouse_moves(window, path_of(10000, 20));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->fSeen, (Seen{{'d', BPoint(5, 5)}, {'m', BPoint(9999 % 90, 20)}}));
	view->fSeen.clear();
	// Queued behind the lock this thread holds: moves, a release, moves, a press, moves.
	test::mouse_moves(window, path_of(500, 30));
	test::mouse_up(window, BPoint(7, 31), 0);
	test::mouse_down(window, BPoint(8, 32), B_PRIMARY_MOUSE_BUTTON);
	test::mouse_moves(window, path_of(700, 33));
	window->Unlock();
	test::settle();
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->fSeen, (Seen{{'m', BPoint(499 % 90, 30)},
								 {'u', BPoint(7, 31)},
								 {'d', BPoint(8, 32)},
								 {'m', BPoint(699 % 90, 33)}}));
	window->Quit();
	test::settle();
}

// With no button held and no view holding the pointer, nothing in a window follows a move:
// the window's thread sleeps through them, and GetMouse still answers the latest position.
TEST_P(WindowThreads, MovesThatNoViewFollowsDoNotWakeTheWindow)
{
	auto* window = new BWindow(BRect(0, 0, 99, 49), "Idle", B_TITLED_WINDOW, 0);
	auto* view = new MoveRecorder();
	window->AddChild(view);
	window->Show();
	test::settle();
	int64 before = test::wakeups(window->Thread());
	for (BPoint where : path_of(300, 10))
		test::mouse_move(window, where);
	test::mouse_moves(window, path_of(10000, 12));
	EXPECT_EQ(test::wakeups(window->Thread()), before);
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(view->fSeen.empty());
	BPoint where;
	uint32 buttons = 99;
	view->GetMouse(&where, &buttons, true);
	EXPECT_EQ(where, BPoint(9999 % 90, 12));
	EXPECT_EQ(buttons, 0u);
	window->Quit();
	test::settle();
}

FW_CONTRACT_SUITE(WindowThreads);

// Tests of the face button, the game clock and the mouse on the board, scripted on the
// headless backend and the virtual clock.
#include "BoardFixture.h"
#include "BoardPixels.h"

#include <DigitView.h>

#include <Message.h>

#include <atomic>
#include <tuple>

namespace test = platform::test;

namespace {

const bigtime_t kPoll = 20000;
const bigtime_t kSecond = 1000000;

// Mines at (0, 0) and (7, 7): (1, 1) is a 1, and uncovering (4, 4) wins at once.
const std::vector<std::string> kOpenBoard = {"*.......", "........", "........", "........",
											 "........", "........", "........", ".......*"};
// The same with (1, 1) uncovered and a flag without a mine at (5, 5), which keeps a flood from
// winning.
const std::vector<std::string> kPlayBoard = {"*.......", ".o......", "........", "........",
											 "........", ".....f..", "........", ".......*"};

class WindowWithCommands : public BWindow {
public:
	WindowWithCommands(BRect frame) : BWindow(frame, "Board", B_TITLED_WINDOW, 0) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == MSG_NEW_GAME)
			fNewGames++;
		else
			BWindow::MessageReceived(message);
	}
	std::atomic<int> fNewGames{0};
};

class Play : public BoardFixture {
protected:
	void Press(BPoint where, uint32 buttons) { test::mouse_down(fWindow, where, buttons); }
	void Press(int32 x, int32 y, uint32 buttons) { Press(CellPoint(x, y), buttons); }
	// Pointer events wait in the queue until the press's next poll.
	void Move(BPoint where)
	{
		test::mouse_move(fWindow, where);
		test::advance(kPoll);
	}
	void Move(int32 x, int32 y) { Move(CellPoint(x, y)); }
	void Buttons(BPoint where, uint32 buttons)
	{
		test::mouse_down(fWindow, where, buttons);
		test::advance(kPoll);
	}
	void Release(BPoint where, uint32 buttons = 0)
	{
		test::mouse_up(fWindow, where, buttons);
		test::advance(kPoll);
	}
	void Release(int32 x, int32 y) { Release(CellPoint(x, y)); }
	void Click(int32 x, int32 y, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
	{
		Press(x, y, buttons);
		Release(x, y);
	}

	std::string Time() { return fwtest::CounterText(fWindow, fView->TimeCounter()); }
	std::string Mines() { return fwtest::CounterText(fWindow, fView->MineCounter()); }

	// The cell's pixels: its image, or its image under the two-pixel sunken bevel.
	::testing::AssertionResult Shows(int32 x, int32 y, char look, bool pressed)
	{
		fwtest::Image cell = fwtest::CellImage(look);
		if (pressed)
			fwtest::Bevel(cell, 0, 0, 15, 15, 150, 200, 255, 2);
		return fwtest::MatchesWindow(fWindow, 12 + 16 * x, 55 + 16 * y, cell,
									 std::string("cell-") + std::to_string(x) + "-" +
										 std::to_string(y) + (pressed ? "-pressed" : ""));
	}
	::testing::AssertionResult ShowsFace(int face, bool raised = true)
	{
		int right = int(fView->Bounds().right);
		return fwtest::MatchesWindow(fWindow, fwtest::FaceLeft(right), 15,
									 fwtest::FacePicture(face, raised),
									 "face-" + std::to_string(face));
	}
};

// The clock.

TEST_F(Play, ClockReadsOneAtTheFirstReleaseAndTwoASecondLater)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	EXPECT_EQ(Time(), "000");
	EXPECT_FALSE(Probe().ClockRunning());
	Click(1, 1);
	EXPECT_TRUE(Probe().ClockRunning());
	EXPECT_EQ(Time(), "001");
	test::advance(kSecond - 1);
	EXPECT_EQ(Time(), "001");
	test::advance(1);
	EXPECT_EQ(Time(), "002");
	test::advance(kSecond);
	EXPECT_EQ(Time(), "003");
	EXPECT_EQ(Probe().Time(), 3);
}

// A running game that nothing else changes costs one wake of the clock's thread a second,
// the 63 lines of the time counter's digits and one frame: no message to the window's
// thread, no other drawing.
TEST_F(Play, ATickIsOneWakeOfTheClockAndTheCountersDigits)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	thread_id clock = Probe().ClockThread();
	thread_id window = fWindow->Thread();
	int64 clockWakes = test::wakeups(clock);
	int64 windowWakes = test::wakeups(window);
	uint64 calls = test::drawing_calls(fWindow);
	int frames = test::frames(fWindow);
	for (int second = 0; second < 10; second++)
		test::advance(kSecond);
	EXPECT_EQ(Time(), "011");
	EXPECT_EQ(test::wakeups(clock) - clockWakes, 10);
	EXPECT_EQ(test::wakeups(window) - windowWakes, 0);
	EXPECT_EQ(test::drawing_calls(fWindow) - calls, uint64(10 * 63));
	EXPECT_EQ(test::frames(fWindow) - frames, 10);
}

TEST_F(Play, HeldPressFreezesTheClockAndItCatchesUpAfterTheRelease)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	Press(2, 2, B_SECONDARY_MOUSE_BUTTON);
	test::advance(kSecond + kSecond / 2);
	EXPECT_EQ(Time(), "001");
	test::advance(kSecond + kSecond / 2);
	EXPECT_EQ(Time(), "001");
	// Ticks due at 1, 2 and 3 seconds follow one another at the release.
	Release(2, 2);
	EXPECT_EQ(Time(), "004");
	EXPECT_EQ(Probe().State(2, 2), CELL_FLAGGED);
	// And the schedule goes on from the start, not from the release.
	test::advance(kSecond - kPoll);
	EXPECT_EQ(Time(), "005");
}

TEST_F(Play, ClockStopsAt999AndKeepsItsFrame)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	test::advance(998 * kSecond);
	EXPECT_EQ(Time(), "999");
	test::advance(5 * kSecond);
	EXPECT_EQ(Probe().Time(), 999);
	EXPECT_TRUE(Probe().ClockRunning());
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 151 - 58, 15, fwtest::CounterImage("999"), "time"));
}

struct EndCase {
	const char* name;
	int32 x;
	int32 y;
	int face;
	int32 best; // the Beginner best time afterwards
};

void
PrintTo(const EndCase& c, std::ostream* out)
{
	*out << c.name;
}

class ClockAtTheEnd : public Play, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClockAtTheEnd, KeepsTheTimeReached)
{
	const EndCase& c = GetParam();
	StartWith(LEVEL_BEGINNER, kOpenBoard);
	Click(1, 1);
	test::advance(2 * kSecond);
	EXPECT_EQ(Time(), "003");
	Click(c.x, c.y);
	EXPECT_TRUE(Probe().GameOver());
	EXPECT_FALSE(Probe().ClockRunning());
	test::advance(5 * kSecond);
	EXPECT_EQ(Time(), "003");
	EXPECT_TRUE(ShowsFace(c.face));
	EXPECT_EQ(gHighScores.BestTime(LEVEL_BEGINNER), c.best);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockAtTheEnd,
						 ::testing::Values(EndCase{"Loss", 0, 0, 3, 999},
										   EndCase{"Win", 4, 4, 2, 3}),
						 [](const ::testing::TestParamInfo<EndCase>& info) {
							 return info.param.name;
						 });

TEST_F(Play, GameWonByTheReleaseThatStartedItRecordsZero)
{
	StartWith(LEVEL_BEGINNER, kOpenBoard);
	Click(4, 4);
	EXPECT_TRUE(Probe().GameOver());
	EXPECT_FALSE(Probe().ClockRunning());
	EXPECT_EQ(gHighScores.BestTime(LEVEL_BEGINNER), 0);
	test::advance(3 * kSecond);
	EXPECT_EQ(Time(), "000");
	EXPECT_TRUE(ShowsFace(2));
}

// The release that floods and wins shows its result whole in one frame: the uncovered cells,
// the flags the win puts on the mines and the winning face.
TEST_F(Play, AWinningReleaseIsOneFrame)
{
	StartWith(LEVEL_BEGINNER, kOpenBoard);
	Press(4, 4, B_PRIMARY_MOUSE_BUTTON);
	int frames = test::frames(fWindow);
	Release(4, 4);
	EXPECT_EQ(test::frames(fWindow) - frames, 1);
	EXPECT_TRUE(Shows(0, 0, 'F', false));
	EXPECT_TRUE(Shows(7, 7, 'F', false));
	EXPECT_TRUE(Shows(4, 4, '0', false));
	EXPECT_TRUE(ShowsFace(2));
}

// A tick that fell due while the window was locked waits for the lock; StopClock, made with
// the lock held, ends it there.
TEST_F(Play, StopClockEndsATickWaitingForTheLock)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	ASSERT_TRUE(fWindow->Lock());
	test::advance(kSecond);
	EXPECT_EQ(Probe().Time(), 1);
	fView->StopClock();
	EXPECT_FALSE(Probe().ClockRunning());
	fWindow->Unlock();
	test::settle();
	test::advance(3 * kSecond);
	EXPECT_EQ(Probe().Time(), 1);
	EXPECT_EQ(Time(), "001");
}

TEST_F(Play, StartClockAgainKeepsTheThreadAndTheCount)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	ASSERT_TRUE(fWindow->Lock());
	fView->StopClock(); // nothing runs: nothing happens
	fView->StartClock();
	thread_id clock = Probe().ClockThread();
	fWindow->Unlock();
	test::advance(kSecond);
	EXPECT_EQ(Time(), "002");
	ASSERT_TRUE(fWindow->Lock());
	fView->StartClock();
	EXPECT_EQ(Probe().ClockThread(), clock);
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(Time(), "002");
	Click(1, 1);
	EXPECT_EQ(Time(), "002");
	test::advance(kSecond);
	EXPECT_EQ(Time(), "003");
}

TEST_F(Play, NewGameStopsTheClockAndShowsZeroUntilTheNextRelease)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	test::advance(2 * kSecond);
	EXPECT_EQ(Time(), "003");
	ASSERT_TRUE(fWindow->Lock());
	fView->NewGame(LEVEL_BEGINNER, 8, 8, 10);
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(Time(), "000");
	EXPECT_FALSE(Probe().ClockRunning());
	test::advance(2 * kSecond);
	EXPECT_EQ(Time(), "000");
	// Flagging starts the clock as well.
	Click(3, 3, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(Time(), "001");
}

// The board view's destructor ends a running clock, without the window's lock.
TEST_F(Play, ClosingTheWindowEndsTheClock)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(1, 1);
	ASSERT_GT(find_thread("Timer"), 0);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	fWindow = nullptr;
	test::settle();
	test::advance(3 * kSecond);
	EXPECT_LT(find_thread("Timer"), 0);
}

// The system may run a new clock thread only after its window has gone with the board view and
// its counters: the thread must not read the counter to find its window (ASan).
TEST_F(Play, AClockThreadThatFirstRunsAfterItsWindowIsGoneTouchesNothing)
{
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	test::hold_thread_starts(true);
	Click(1, 1);
	thread_id clock = find_thread("Timer");
	ASSERT_GT(clock, 0);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	fWindow = nullptr;
	test::settle();
	test::hold_thread_starts(false);
	EXPECT_EQ(wait_for_thread(clock, nullptr), B_OK);
	EXPECT_LT(find_thread("Timer"), 0);
}

// Input on the board.

TEST_F(Play, PressedLookFollowsThePointerAndTheReleaseActsWhereItIs)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	Press(3, 3, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(Shows(3, 3, '#', true));
	EXPECT_TRUE(ShowsFace(1));
	Move(1, 0);
	EXPECT_TRUE(Shows(3, 3, '#', false));
	EXPECT_TRUE(Shows(1, 0, '#', true));
	Release(1, 0);
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(3, 3), CELL_COVERED);
	EXPECT_TRUE(Shows(1, 0, '1', false));
	EXPECT_TRUE(ShowsFace(0));
	EXPECT_TRUE(Probe().ClockRunning());
}

TEST_F(Play, ReleasedOffTheBoardDoesNothing)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	std::vector<std::string> before = Probe().Look();
	Press(3, 3, B_PRIMARY_MOUSE_BUTTON);
	Move(BPoint(5, 100));
	EXPECT_TRUE(Shows(3, 3, '#', false));
	EXPECT_TRUE(ShowsFace(1));
	Release(BPoint(5, 100));
	EXPECT_EQ(Probe().Look(), before);
	EXPECT_FALSE(Probe().ClockRunning());
	EXPECT_EQ(Time(), "000");
	EXPECT_TRUE(ShowsFace(0));
}

TEST_F(Play, BackOnTheBoardThePressResumes)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	Press(3, 3, B_PRIMARY_MOUSE_BUTTON);
	Move(BPoint(5, 100));
	Move(BPoint(150, 30));
	Move(1, 0);
	EXPECT_TRUE(Shows(1, 0, '#', true));
	EXPECT_TRUE(Shows(3, 3, '#', false));
	Release(1, 0);
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_TRUE(Probe().ClockRunning());
}

// The position that comes with the release is not tested: a release reported elsewhere than
// the last position seen acts on the cell the pointer left.
TEST_F(Play, ReleaseActsOnTheCellOfTheLastPositionSeen)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	Press(1, 0, B_PRIMARY_MOUSE_BUTTON);
	Release(2, 0);
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(2, 0), CELL_COVERED);
}

// A hand's chord: the second button goes down some milliseconds after the first, and either
// may come up first.
struct HandChordCase {
	const char* name;
	uint32 first;
	uint32 second;
	bigtime_t gap;
	bool firstUpFirst;
};

void
PrintTo(const HandChordCase& c, std::ostream* out)
{
	*out << c.name;
}

class HandChord : public Play, public ::testing::WithParamInterface<HandChordCase> {};

TEST_P(HandChord, JoinsThePressAndClearsAroundTheNumber)
{
	const HandChordCase& c = GetParam();
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(fWindow->Lock());
	fView->ToggleFlag(0, 0);
	fWindow->Unlock();
	BPoint number = CellPoint(1, 1);
	Press(number, c.first);
	test::advance(c.gap);
	Buttons(number, c.first | c.second);
	// The pressed look is the chord's at once: the covered neighbours.
	for (auto [x, y] : std::vector<std::pair<int32, int32>>{{1, 0}, {2, 2}, {0, 2}})
		EXPECT_TRUE(Shows(x, y, '#', true));
	Release(number, c.firstUpFirst ? c.second : c.first);
	EXPECT_TRUE(Shows(2, 2, '#', true));
	Release(number, 0);
	EXPECT_EQ(Probe().State(1, 1), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(0, 0), CELL_FLAGGED);
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(2, 2), CELL_UNCOVERED);
	EXPECT_TRUE(ShowsFace(0));
}

const uint32 kLeft = B_PRIMARY_MOUSE_BUTTON;
const uint32 kRight = B_SECONDARY_MOUSE_BUTTON;

INSTANTIATE_TEST_SUITE_P(
	Input, HandChord,
	::testing::Values(HandChordCase{"LeftThenRight5ms", kLeft, kRight, 5000, true},
					  HandChordCase{"LeftThenRight40ms", kLeft, kRight, 40000, false},
					  HandChordCase{"RightThenLeft5ms", kRight, kLeft, 5000, false},
					  HandChordCase{"RightThenLeft40ms", kRight, kLeft, 40000, true},
					  HandChordCase{"LeftThenMiddle", kLeft, B_TERTIARY_MOUSE_BUTTON, 15000, true}),
	[](const ::testing::TestParamInfo<HandChordCase>& info) { return info.param.name; });

// The first button let go before the second comes: two plain presses, no chord.
TEST_F(Play, PressReleasedBeforeTheSecondButtonIsAPlainPress)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(fWindow->Lock());
	fView->ToggleFlag(0, 0);
	fWindow->Unlock();
	Press(1, 0, kLeft);
	test::advance(10000);
	test::mouse_up(fWindow, CellPoint(1, 0), 0);
	test::advance(5000);
	test::mouse_down(fWindow, CellPoint(1, 0), kRight);
	test::advance(kPoll);
	Release(1, 0);
	test::advance(kPoll);
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(2, 2), CELL_COVERED);
	EXPECT_EQ(Probe().State(2, 1), CELL_COVERED);
}

// Moves queued faster than the press polls (a real mouse sends up to 8,000 a second): the
// release still acts within two polls, on the cell of the last position.
struct QueuedMovesCase {
	const char* name;
	int count;
	BPoint (*at)(int i); // the i-th move
	int32 cellX;         // the cell acted on; -1: released off the board
	int32 cellY;
};

void
PrintTo(const QueuedMovesCase& c, std::ostream* out)
{
	*out << c.name;
}

class QueuedMoves : public Play, public ::testing::WithParamInterface<QueuedMovesCase> {};

TEST_P(QueuedMoves, ReleaseActsWithinTwoPollsOnTheLastCell)
{
	const QueuedMovesCase& c = GetParam();
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	std::vector<std::string> before = Probe().Look();
	Press(3, 3, kLeft);
	for (int i = 0; i < c.count; i++)
		test::mouse_move(fWindow, c.at(i));
	BPoint last = c.count > 0 ? c.at(c.count - 1) : CellPoint(3, 3);
	test::mouse_up(fWindow, last, 0);
	test::advance(2 * kPoll);
	EXPECT_TRUE(ShowsFace(0));
	if (c.cellX < 0) {
		EXPECT_EQ(Probe().Look(), before);
		EXPECT_FALSE(Probe().ClockRunning());
	} else {
		EXPECT_EQ(Probe().State(c.cellX, c.cellY), CELL_UNCOVERED);
		EXPECT_TRUE(Probe().ClockRunning());
	}
	// The window answers at once: the next press is its own.
	Click(7, 7, kRight);
	EXPECT_EQ(Probe().State(7, 7), CELL_FLAGGED);
}

INSTANTIATE_TEST_SUITE_P(
	Input, QueuedMoves,
	::testing::Values(
		QueuedMovesCase{"None", 0, nullptr, 3, 3},
		QueuedMovesCase{"OneInsideTheCell", 1,
						[](int) { return BoardFixture::CellPoint(3, 3) + BPoint(5, -6); }, 3, 3},
		QueuedMovesCase{"HundredAcrossCells", 100,
						[](int i) { return BoardFixture::CellPoint(i % 8, (i / 8) % 8); }, 3, 4},
		QueuedMovesCase{
			"TenThousandOffTheBoardAndBack", 10000,
			[](int i) { return i % 2 == 0 ? BPoint(5, 100) : BoardFixture::CellPoint(1, 0); }, 1,
			0},
		QueuedMovesCase{
			"HundredEndingOffTheBoard", 100,
			[](int i) { return i % 3 == 0 ? BPoint(150, 30) : BoardFixture::CellPoint(i % 5, 2); },
			-1, -1}),
	[](const ::testing::TestParamInfo<QueuedMovesCase>& info) { return info.param.name; });

// Input no hand makes: storms of moves to anywhere, every button in any order, releases of
// buttons never pressed. A press acts once or not at all, never off the board, and the
// window answers afterwards. Events are queued together, then the clock runs.
struct OddInputCase {
	const char* name;
	std::vector<std::tuple<char, BPoint, uint32>> events; // 'd'own, 'u'p or 'm'ove
	int storm;                                            // wild moves queued after the first event
	const char* board; // what becomes of (1, 0), (2, 1) and (3, 3): '#', 'o' or 'F'
};

void
PrintTo(const OddInputCase& c, std::ostream* out)
{
	*out << c.name;
}

class OddInput : public Play, public ::testing::WithParamInterface<OddInputCase> {};

TEST_P(OddInput, ActsOnceOrNotAtAllAndTheWindowAnswers)
{
	const OddInputCase& c = GetParam();
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(fWindow->Lock());
	fView->ToggleFlag(0, 0);
	fWindow->Unlock();
	bool first = true;
	for (const auto& [kind, at, buttons] : c.events) {
		if (kind == 'd')
			test::mouse_down(fWindow, at, buttons);
		else if (kind == 'u')
			test::mouse_up(fWindow, at, buttons);
		else
			test::mouse_move(fWindow, at);
		for (int i = 0; first && i < c.storm; i++) {
			const BPoint wild[] = {BPoint(-40000, 7), BPoint(9, 1e6), BPoint(-1, -1),
								   BPoint(151, 194),  BPoint(12, 55), BPoint(1e9, -1e9)};
			test::mouse_move(fWindow, wild[i % 6]);
		}
		first = false;
	}
	test::advance(10 * kPoll);
	std::string got;
	for (auto [x, y] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 3}}) {
		int8 state = Probe().State(x, y);
		got += state == CELL_COVERED ? '#' : state == CELL_FLAGGED ? 'F' : 'o';
	}
	EXPECT_EQ(got, c.board);
	EXPECT_TRUE(ShowsFace(0));
	Click(7, 7, kRight);
	EXPECT_EQ(Probe().State(7, 7), CELL_FLAGGED);
}

const uint32 kMiddle = B_TERTIARY_MOUSE_BUTTON;
const BPoint kNumber = BoardFixture::CellPoint(1, 1);
const BPoint kCell = BoardFixture::CellPoint(3, 3);

INSTANTIATE_TEST_SUITE_P(
	Input, OddInput,
	::testing::Values(
		OddInputCase{"AllThreeLeftFirst",
					 {{'d', kNumber, kLeft},
					  {'d', kNumber, kLeft | kMiddle},
					  {'d', kNumber, kLeft | kMiddle | kRight},
					  {'u', kNumber, kMiddle | kRight},
					  {'u', kNumber, kRight},
					  {'u', kNumber, 0}},
					 0,
					 "ooo"},
		OddInputCase{"AllThreeRightFirstReleasedInTheOrderPressed",
					 {{'d', kNumber, kRight},
					  {'d', kNumber, kRight | kMiddle},
					  {'d', kNumber, kRight | kMiddle | kLeft},
					  {'u', kNumber, kMiddle | kLeft},
					  {'u', kNumber, kLeft},
					  {'u', kNumber, 0}},
					 0,
					 "ooo"},
		OddInputCase{"ReleaseOfNothingPressed", {{'u', kCell, 0}, {'u', kCell, kLeft}}, 0, "###"},
		OddInputCase{"ReleaseOfAButtonNeverPressedDuringAFlag",
					 {{'d', kCell, kRight}, {'u', kCell, kRight}, {'u', kCell, 0}},
					 0,
					 "##F"},
		OddInputCase{"StormThenReleaseOnTheCell",
					 {{'d', kCell, kRight}, {'m', kCell, kRight}, {'u', kCell, 0}},
					 10000,
					 "##F"},
		OddInputCase{"StormEndingOffTheBoard",
					 {{'d', kCell, kLeft}, {'m', BPoint(-3, 400), kLeft}, {'u', kCell, 0}},
					 10000,
					 "###"},
		OddInputCase{"TwoPressesWithNoReleaseBetween",
					 {{'d', kCell, kRight}, {'d', kCell, kRight}, {'u', kCell, 0}},
					 0,
					 "##F"}),
	[](const ::testing::TestParamInfo<OddInputCase>& info) { return info.param.name; });

TEST_F(Play, PrimaryOnAFlagShowsNoPressAndStartsTheClock)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	Press(5, 5, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(Shows(5, 5, 'F', false));
	Release(5, 5);
	EXPECT_EQ(Probe().State(5, 5), CELL_FLAGGED);
	EXPECT_TRUE(Probe().ClockRunning());
	EXPECT_EQ(Time(), "001");
}

TEST_F(Play, SecondaryPressesAFlagAndTakesItAway)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	EXPECT_EQ(Mines(), "001");
	Press(5, 5, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_TRUE(Shows(5, 5, 'F', true));
	Release(5, 5);
	EXPECT_EQ(Probe().State(5, 5), CELL_COVERED);
	EXPECT_TRUE(Shows(5, 5, '#', false));
	EXPECT_EQ(Mines(), "002");
}

class Chord : public Play, public ::testing::WithParamInterface<uint32> {};

TEST_P(Chord, PressesTheCoveredNeighboursAndClearsAroundASatisfiedNumber)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(fWindow->Lock());
	fView->ToggleFlag(0, 0);
	fWindow->Unlock();
	Press(1, 1, GetParam());
	EXPECT_TRUE(Shows(0, 0, 'F', false));
	for (auto [x, y] : std::vector<std::pair<int32, int32>>{
			 {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
		EXPECT_TRUE(Shows(x, y, '#', true));
	EXPECT_TRUE(Shows(3, 3, '#', false));
	Release(1, 1);
	EXPECT_TRUE(Shows(0, 0, 'F', false));
	EXPECT_EQ(Probe().State(1, 0), CELL_UNCOVERED);
	EXPECT_EQ(Probe().State(2, 2), CELL_UNCOVERED);
	// The flood from (2, 2) stops at the flag without a mine.
	EXPECT_EQ(Probe().State(5, 5), CELL_FLAGGED);
	EXPECT_EQ(Probe().State(6, 6), CELL_UNCOVERED);
	EXPECT_FALSE(Probe().GameOver());
}

INSTANTIATE_TEST_SUITE_P(Input, Chord,
						 ::testing::Values(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON,
										   B_TERTIARY_MOUSE_BUTTON),
						 [](const ::testing::TestParamInfo<uint32>& info) {
							 return info.param == B_TERTIARY_MOUSE_BUTTON ? "Tertiary"
																		  : "PrimaryAndSecondary";
						 });

TEST_F(Play, ChordOnACoveredCellShowsNothingAndOnlyStartsTheClock)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	std::vector<std::string> before = Probe().Look();
	Press(3, 3, B_TERTIARY_MOUSE_BUTTON);
	for (int32 x = 2; x <= 4; x++) {
		for (int32 y = 2; y <= 4; y++)
			EXPECT_TRUE(Shows(x, y, '#', false));
	}
	Release(3, 3);
	EXPECT_EQ(Probe().Look(), before);
	EXPECT_TRUE(Probe().ClockRunning());
}

// The release is queued before the window sees the press (a touchpad tap, a fast click):
// the press still acts as the button pressed, on the cell pressed.
TEST_F(Play, ClickWhoseReleaseCameWithThePressStillUncovers)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(fWindow->Lock());
	test::mouse_down(fWindow, CellPoint(3, 3), B_PRIMARY_MOUSE_BUTTON);
	test::mouse_up(fWindow, CellPoint(3, 3), 0);
	fWindow->Unlock();
	test::advance(20000);
	EXPECT_EQ(Probe().State(3, 3), CELL_UNCOVERED);
	EXPECT_TRUE(Probe().ClockRunning());
	EXPECT_EQ(Time(), "001");
}

class AfterTheEnd : public Play, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AfterTheEnd, PressesChangeNothing)
{
	const EndCase& c = GetParam();
	StartWith(LEVEL_CUSTOM, kOpenBoard);
	Click(c.x, c.y);
	ASSERT_TRUE(Probe().GameOver());
	std::vector<std::string> before = Probe().Look();
	Press(3, 3, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(ShowsFace(c.face));
	EXPECT_TRUE(Shows(3, 3, before[3][3], false));
	Release(3, 3);
	Click(5, 6, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(Probe().Look(), before);
	EXPECT_TRUE(ShowsFace(c.face));
	EXPECT_FALSE(Probe().ClockRunning());
	EXPECT_EQ(Time(), "000");
}

INSTANTIATE_TEST_SUITE_P(Input, AfterTheEnd,
						 ::testing::Values(EndCase{"Loss", 0, 0, 3, 0}, EndCase{"Win", 4, 4, 2, 0}),
						 [](const ::testing::TestParamInfo<EndCase>& info) {
							 return info.param.name;
						 });

TEST_F(Play, PressesBeforeTheFirstGameChangeNothing)
{
	Open(8, 8);
	Press(CellPoint(3, 3), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(ShowsFace(0));
	Release(CellPoint(3, 3));
	EXPECT_TRUE(ShowsFace(0));
	EXPECT_FALSE(Probe().ClockRunning());
}

TEST_F(Play, PressesOnThePanelAndMarginsChangeNothing)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	std::vector<std::string> before = Probe().Look();
	// Left margin, panel, gap, board frame, bottom margin, right margin.
	for (BPoint where : {BPoint(4, 100), BPoint(60, 42), BPoint(70, 48), BPoint(11, 60),
						 BPoint(70, 190), BPoint(146, 100)}) {
		Press(where, B_PRIMARY_MOUSE_BUTTON);
		EXPECT_TRUE(ShowsFace(0)) << where.x << ", " << where.y;
		Release(where);
	}
	EXPECT_EQ(Probe().Look(), before);
	EXPECT_FALSE(Probe().ClockRunning());
}

// The face button.

TEST_F(Play, FaceButtonPressedShowsTheSunkenSmileAndAsksForANewGame)
{
	auto* window = new WindowWithCommands(BRect(0, 0, 151, 194));
	Open(8, 8, window);
	Probe().Setup(LEVEL_CUSTOM, kOpenBoard);
	test::settle();
	Click(4, 4);
	ASSERT_TRUE(ShowsFace(2));

	BPoint face(fwtest::FaceLeft(151) + 12, 27);
	test::mouse_down(fWindow, face, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(ShowsFace(0, false));
	EXPECT_EQ(window->fNewGames.load(), 0);
	test::mouse_up(fWindow, face, 0);
	EXPECT_EQ(window->fNewGames.load(), 1);
	EXPECT_TRUE(ShowsFace(2));
}

} // namespace

// Tests of a finger on the board: a tap uncovers or clears around a number, a press held
// 400 ms flags with a vibration, and the pressed look follows the finger; on the virtual clock,
// on every backend that takes touches (SDL makes a mouse of its own of them).
#include "BoardFixture.h"
#include "BoardPixels.h"

#include <InterfaceDefs.h>

#include <string>
#include <tuple>
#include <vector>

namespace test = platform::test;
using platform::test::ContractBackend;

namespace {

const bigtime_t kPoll = 20000;
const bigtime_t kMs = 1000;

// Mines at (0, 0) and (7, 7); (1, 1) uncovered (a 1), a flag without a mine at (5, 5).
const std::vector<std::string> kPlayBoard = {"*.......", ".o......", "........", "........",
											 "........", ".....f..", "........", ".......*"};
// The same with the mine at (0, 0) flagged: the 1 at (1, 1) has its flag.
const std::vector<std::string> kFlaggedBoard = {"F.......", ".o......", "........", "........",
												"........", ".....f..", "........", ".......*"};

struct Step {
	enum What { Down, Move, Up, Wait, MouseDown, MouseUp } what;
	BPoint where;
	bigtime_t wait = 0;
	uint32 buttons = 0;
};

Step
down(int32 x, int32 y)
{
	return {Step::Down, BoardFixture::CellPoint(x, y)};
}
Step
move(BPoint where)
{
	return {Step::Move, where};
}
Step
move(int32 x, int32 y)
{
	return move(BoardFixture::CellPoint(x, y));
}
Step
up(BPoint where)
{
	return {Step::Up, where};
}
Step
up(int32 x, int32 y)
{
	return up(BoardFixture::CellPoint(x, y));
}
Step
wait(bigtime_t milliseconds)
{
	return {Step::Wait, BPoint(), milliseconds * kMs};
}
Step
mouse(Step::What what, int32 x, int32 y, uint32 buttons)
{
	return {what, BoardFixture::CellPoint(x, y), 0, buttons};
}

struct Looks {
	int32 x, y;
	char look; // as BoardProbe::Look() shows the cell
};

struct TouchCase {
	const char* name;
	const std::vector<std::string>* board;
	std::vector<Step> steps;
	std::vector<Looks> after;
	bool clockRuns;
	int vibrations;
};

void
PrintTo(const TouchCase& c, std::ostream* out)
{
	*out << c.name;
}

std::vector<ContractBackend>
touch_backends()
{
	std::vector<ContractBackend> list;
	for (const ContractBackend& backend : test::contract_backends()) {
		if (std::string(backend.backend) != "sdl")
			list.push_back(backend);
	}
	return list;
}

// The backend, chosen before the board's fixture makes its application object.
struct OnBackend {
	explicit OnBackend(const ContractBackend& backend)
		: fBackend(backend), fStarted(test::start_on(backend))
	{
	}
	ContractBackend fBackend;
	bool fStarted;
};

class TouchFixture : public OnBackend, public BoardFixture {
protected:
	explicit TouchFixture(const ContractBackend& backend) : OnBackend(backend) {}
	void SetUp() override
	{
		if (!fStarted && test::running_backend() != fBackend.backend)
			GTEST_SKIP() << "another backend already runs in this process";
		BoardFixture::SetUp();
		fVibrationsBefore = test::vibrations().size();
	}
	// The vibrations this case asked for: the backend keeps those of every case before it
	// in the same process.
	std::vector<int> Vibrations() const
	{
		std::vector<int> all = test::vibrations();
		return std::vector<int>(all.begin() + std::ptrdiff_t(fVibrationsBefore), all.end());
	}

	void Run(const std::vector<Step>& steps)
	{
		for (const Step& step : steps) {
			switch (step.what) {
			case Step::Down:
				ASSERT_TRUE(test::touch_down(fWindow, step.where));
				break;
			case Step::Move:
				test::touch_move(fWindow, step.where);
				test::advance(kPoll);
				break;
			case Step::Up:
				test::touch_up(fWindow, step.where);
				test::advance(kPoll);
				break;
			case Step::Wait:
				test::advance(step.wait);
				break;
			case Step::MouseDown:
				test::mouse_down(fWindow, step.where, step.buttons);
				test::advance(kPoll);
				break;
			case Step::MouseUp:
				test::mouse_up(fWindow, step.where, step.buttons);
				test::advance(kPoll);
				break;
			}
		}
	}
	::testing::AssertionResult Shows(int32 x, int32 y, char look, bool pressed)
	{
		fwtest::Image cell = fwtest::CellImage(look);
		if (pressed)
			fwtest::Bevel(cell, 0, 0, 15, 15, 150, 200, 255, 2);
		return fwtest::MatchesWindow(fWindow, 12 + 16 * x, 55 + 16 * y, cell,
									 "touch-" + std::to_string(x) + "-" + std::to_string(y) +
										 (pressed ? "-pressed" : ""));
	}

	size_t fVibrationsBefore = 0;
};

class Touch : public TouchFixture,
			  public ::testing::WithParamInterface<std::tuple<TouchCase, ContractBackend>> {
protected:
	Touch() : TouchFixture(std::get<1>(GetParam())) {}
};

TEST_P(Touch, ActsAsAFingerMeans)
{
	const TouchCase& c = std::get<0>(GetParam());
	StartWith(LEVEL_CUSTOM, *c.board);
	Run(c.steps);
	for (const Looks& cell : c.after) {
		EXPECT_EQ(Probe().Look()[size_t(cell.y)][size_t(cell.x)], cell.look)
			<< "cell (" << cell.x << ", " << cell.y << ")";
	}
	EXPECT_EQ(Probe().ClockRunning(), c.clockRuns);
	EXPECT_EQ(Vibrations().size(), size_t(c.vibrations));
	for (int ms : Vibrations())
		EXPECT_GT(ms, 0);
	// The window answers afterwards: the next tap is its own.
	Run({down(7, 0), up(7, 0)});
	EXPECT_EQ(Probe().State(7, 0), CELL_UNCOVERED);
}

INSTANTIATE_TEST_SUITE_P(
	Board, Touch,
	::testing::Combine(
		::testing::Values(
			TouchCase{"ATapUncovers",
					  &kPlayBoard,
					  {down(3, 3), wait(100), up(3, 3)},
					  {{3, 3, '0'}},
					  true,
					  0},
			TouchCase{"LiftedJustBeforeTheHoldIsATap",
					  &kPlayBoard,
					  {down(3, 3), wait(380), up(3, 3)},
					  {{3, 3, '0'}},
					  true,
					  0},
			TouchCase{"HeldFlagsAtOnceAndTheLiftDoesNothingMore",
					  &kPlayBoard,
					  {down(3, 3), wait(400), up(3, 3)},
					  {{3, 3, 'F'}, {3, 4, '#'}},
					  true,
					  1},
			TouchCase{"HeldOnAFlagTakesItAway",
					  &kPlayBoard,
					  {down(5, 5), wait(600), up(5, 5)},
					  {{5, 5, '#'}},
					  true,
					  1},
			TouchCase{"ATapOnAFlagUncoversNothing",
					  &kPlayBoard,
					  {down(5, 5), up(5, 5)},
					  {{5, 5, 'F'}},
					  true,
					  0},
			TouchCase{"ATapOnANumberWithItsFlagsClearsAround",
					  &kFlaggedBoard,
					  {down(1, 1), up(1, 1)},
					  {{0, 0, 'F'}, {2, 0, '0'}, {0, 2, '0'}, {2, 2, '0'}},
					  true,
					  0},
			TouchCase{"ATapOnANumberWithoutItsFlagsClearsNothing",
					  &kPlayBoard,
					  {down(1, 1), up(1, 1)},
					  {{0, 0, '#'}, {2, 2, '#'}},
					  true,
					  0},
			TouchCase{"ANumberHeldIsNotFlagged",
					  &kPlayBoard,
					  {down(1, 1), wait(1000), up(1, 1)},
					  {{1, 1, '1'}, {2, 2, '#'}},
					  true,
					  0},
			// The hold is the cell's: on a new cell it starts again.
			TouchCase{"MovedToAnotherCellTheHoldStartsAgain",
					  &kPlayBoard,
					  {down(3, 3), wait(300), move(4, 4), wait(300), up(4, 4)},
					  {{3, 3, '0'}, {4, 4, '0'}},
					  true,
					  0},
			TouchCase{"MovedAndHeldFlagsTheNewCell",
					  &kPlayBoard,
					  {down(3, 3), wait(300), move(4, 4), wait(400), up(4, 4)},
					  {{3, 3, '#'}, {4, 4, 'F'}},
					  true,
					  1},
			TouchCase{"LiftedOffTheBoardDoesNothing",
					  &kPlayBoard,
					  {down(3, 3), move(BPoint(5, 100)), wait(1000), up(BPoint(5, 100))},
					  {{3, 3, '#'}},
					  false,
					  0},
			// The browser takes a touch back (a gesture of its own): it ends nowhere.
			TouchCase{"ATouchTakenBackDoesNothing",
					  &kPlayBoard,
					  {down(3, 3), wait(100), up(BPoint(-1, -1))},
					  {{3, 3, '#'}},
					  false,
					  0},
			TouchCase{"LiftedOnTheNextCellActsThere",
					  &kPlayBoard,
					  {down(2, 0), up(1, 0)},
					  {{1, 0, '1'}, {2, 0, '#'}},
					  true,
					  0},
			TouchCase{
				"OffTheBoardAndBackTheHoldStartsAgain",
				&kPlayBoard,
				{down(3, 3), wait(300), move(BPoint(-3, 60)), move(3, 3), wait(200), up(3, 3)},
				{{3, 3, '0'}},
				true,
				0},
			// A mouse used at the same time only keeps the press going.
			TouchCase{
				"AMouseButtonMeanwhileChangesNothing",
				&kPlayBoard,
				{down(3, 3),
				 mouse(Step::MouseDown, 3, 3, B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON),
				 mouse(Step::MouseUp, 3, 3, B_SECONDARY_MOUSE_BUTTON), up(3, 3)},
				{{3, 3, '0'}},
				true,
				0},
			TouchCase{"AMouseClickAfterAHoldIsTheMouses",
					  &kPlayBoard,
					  {down(3, 3), wait(400), up(3, 3),
					   mouse(Step::MouseDown, 3, 3, B_SECONDARY_MOUSE_BUTTON),
					   mouse(Step::MouseUp, 3, 3, 0)},
					  {{3, 3, '#'}},
					  true,
					  1}),
		::testing::ValuesIn(touch_backends())),
	[](const ::testing::TestParamInfo<std::tuple<TouchCase, ContractBackend>>& info) {
		return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
	});

// While the finger is down its cell looks pressed, and a number's covered neighbours do; the
// flag of a hold shows at once, before the finger is lifted.
class TouchLook : public TouchFixture, public ::testing::WithParamInterface<ContractBackend> {
protected:
	TouchLook() : TouchFixture(GetParam()) {}
};

TEST_P(TouchLook, FollowsTheFingerAndTheHoldShowsItsFlagAtOnce)
{
	StartWith(LEVEL_CUSTOM, kPlayBoard);
	ASSERT_TRUE(test::touch_down(fWindow, CellPoint(3, 3)));
	EXPECT_TRUE(Shows(3, 3, '#', true));
	test::advance(200 * kMs);
	EXPECT_TRUE(Shows(3, 3, '#', true));
	test::advance(200 * kMs);
	EXPECT_TRUE(Shows(3, 3, 'F', false));
	EXPECT_EQ(Vibrations().size(), 1u);
	test::touch_up(fWindow, CellPoint(3, 3));
	test::advance(kPoll);

	ASSERT_TRUE(test::touch_down(fWindow, CellPoint(1, 1)));
	EXPECT_TRUE(Shows(0, 0, '#', true));
	EXPECT_TRUE(Shows(2, 2, '#', true));
	test::touch_move(fWindow, CellPoint(6, 6));
	test::advance(kPoll);
	EXPECT_TRUE(Shows(0, 0, '#', false));
	EXPECT_TRUE(Shows(6, 6, '#', true));
	test::touch_up(fWindow, CellPoint(6, 6));
	test::advance(kPoll);
	EXPECT_EQ(Probe().State(6, 6), CELL_UNCOVERED);
}

INSTANTIATE_TEST_SUITE_P(Board, TouchLook, ::testing::ValuesIn(touch_backends()),
						 [](const ::testing::TestParamInfo<ContractBackend>& info) {
							 return std::string(info.param.name);
						 });

} // namespace

// Tests of the board's rules: uncover and flood, flags, the chord, win and loss, mine
// placement, the invariants of play, and the largest boards.
#include "BoardFixture.h"

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

struct Move {
	char action; // 'u' uncover, 'f' toggle flag, 'c' chord
	int32 x;
	int32 y;
};

enum class End { Playing, Won, Lost };

struct RulesCase {
	const char* name;
	std::vector<std::string> board; // BoardProbe's set-up notation
	std::vector<Move> moves;
	std::vector<std::string> look; // BoardProbe's look notation
	int32 mineCount;
	int32 covered;
	End end;
};

std::ostream&
operator<<(std::ostream& out, const RulesCase& c)
{
	return out << c.name;
}

const RulesCase kRulesCases[] = {
	{"FloodStopsAtNumbersAndFlags",
	 {"*....", ".....", "..f..", "....*"},
	 {{'u', 4, 0}},
	 {"#1000", "11000", "00F11", "0001#"},
	 1,
	 3,
	 End::Playing},
	{"FlaggedNonMineInARegionBlocksTheWinUntilUncovered",
	 {"*....", ".....", "..f..", "....*"},
	 {{'u', 4, 0}, {'f', 2, 2}, {'u', 2, 2}},
	 {"F1000", "11000", "00011", "0001F"},
	 0,
	 2,
	 End::Won},
	{"NumberOpensOnlyItself",
	 {"*..", "...", "..*"},
	 {{'u', 1, 1}},
	 {"###", "#2#", "###"},
	 2,
	 8,
	 End::Playing},
	{"UncoveringAFlagDoesNothing", {"*f."}, {{'u', 1, 0}}, {"#F#"}, 0, 3, End::Playing},
	{"UncoveringAnUncoveredCellDoesNothing", {"*.o"}, {{'u', 2, 0}}, {"##0"}, 1, 2, End::Playing},
	{"FlagsBeyondTheMinesGoNegative",
	 {"*.."},
	 {{'f', 0, 0}, {'f', 1, 0}, {'f', 2, 0}},
	 {"FFF"},
	 -2,
	 3,
	 End::Playing},
	{"UnflaggingCountsBackUp",
	 {"*.."},
	 {{'f', 0, 0}, {'f', 1, 0}, {'f', 2, 0}, {'f', 1, 0}},
	 {"F#F"},
	 -1,
	 3,
	 End::Playing},
	{"FlaggingAnUncoveredCellDoesNothing", {"*.o"}, {{'f', 2, 0}}, {"##0"}, 1, 2, End::Playing},
	{"ChordWithTooFewFlagsDoesNothing",
	 {"*..", ".o.", "..*"},
	 {{'f', 0, 0}, {'c', 1, 1}},
	 {"F##", "#2#", "###"},
	 1,
	 8,
	 End::Playing},
	{"ChordWithTooManyFlagsDoesNothing",
	 {"Ff.", ".o.", "..."},
	 {{'c', 1, 1}},
	 {"FF#", "#1#", "###"},
	 -1,
	 8,
	 End::Playing},
	{"ChordOnACoveredCellDoesNothing",
	 {"*..", "...", "..*"},
	 {{'f', 0, 0}, {'c', 1, 1}},
	 {"F##", "###", "###"},
	 1,
	 9,
	 End::Playing},
	{"ChordWithTheRightFlagsUncoversAndWins",
	 {"*..", ".o.", "..*"},
	 {{'f', 0, 0}, {'f', 2, 2}, {'c', 1, 1}},
	 {"F10", "121", "01F"},
	 0,
	 2,
	 End::Won},
	// Column by column from the left, each from the top: (0, 0) is flagged, (0, 1) opens,
	// (0, 2) explodes, and everything after it stays covered.
	{"ChordWithAWrongFlagExplodesTheFirstMineItReaches",
	 {"f..", ".o.", "*.."},
	 {{'c', 1, 1}},
	 {"W##", "11#", "X##"},
	 0,
	 7,
	 End::Lost},
	{"LossShowsMinesWrongFlagsAndKeepsTheRest",
	 {"*.F", "...", "f.*"},
	 {{'u', 0, 0}},
	 {"X#F", "###", "W#*"},
	 1,
	 9,
	 End::Lost},
	{"WinFlagsTheCoveredMinesAndZeroesTheCounter",
	 {"F..", "..*"},
	 {{'u', 1, 0}, {'u', 2, 0}, {'u', 0, 1}, {'u', 1, 1}},
	 {"F21", "12F"},
	 0,
	 2,
	 End::Won},
	{"NoMinesWinsAtTheFirstUncover", {"...", "..."}, {{'u', 2, 1}}, {"000", "000"}, 0, 0, End::Won},
	{"MinesEverywhereLoseAtTheFirstCell",
	 {"**", "**"},
	 {{'u', 1, 1}},
	 {"**", "*X"},
	 4,
	 4,
	 End::Lost},
	{"OneByOneMineLoses", {"*"}, {{'u', 0, 0}}, {"X"}, 1, 1, End::Lost},
	{"OneByOneFlagSetsTheCounterToZeroAndPlaysOn", {"*"}, {{'f', 0, 0}}, {"F"}, 0, 1, End::Playing},
};

class Rules : public BoardFixture, public ::testing::WithParamInterface<RulesCase> {};

TEST_P(Rules, Moves)
{
	const RulesCase& c = GetParam();
	StartWith(LEVEL_CUSTOM, c.board);
	ASSERT_TRUE(fWindow->Lock());
	for (const Move& move : c.moves) {
		if (move.action == 'u')
			fView->Uncover(move.x, move.y);
		else if (move.action == 'f')
			fView->ToggleFlag(move.x, move.y);
		else
			fView->UncoverAround(move.x, move.y);
	}
	BoardProbe probe = Probe();
	EXPECT_EQ(probe.Look(), c.look);
	EXPECT_EQ(probe.MineCount(), c.mineCount);
	EXPECT_EQ(probe.Covered(), c.covered);
	EXPECT_EQ(probe.GameOver(), c.end != End::Playing);
	BPicture* face = c.end == End::Won    ? probe.FaceWin()
					 : c.end == End::Lost ? probe.FaceLoss()
										  : probe.FaceNormal();
	EXPECT_EQ(Face(), face);
	EXPECT_FALSE(probe.ClockRunning());
	fWindow->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Board, Rules, ::testing::ValuesIn(kRulesCases),
						 [](const ::testing::TestParamInfo<RulesCase>& info) {
							 return info.param.name;
						 });

TEST_F(BoardFixture, WinRecordsTheLevelAndTheTimeShown)
{
	StartWith(LEVEL_INTERMEDIATE, {"*.", ".."});
	ASSERT_TRUE(fWindow->Lock());
	fView->TimeCounter()->fValue = 37;
	fView->Uncover(1, 0);
	fView->Uncover(0, 1);
	EXPECT_FALSE(Probe().GameOver());
	fView->Uncover(1, 1);
	EXPECT_TRUE(Probe().GameOver());
	fWindow->Unlock();
	EXPECT_EQ(gHighScores.BestTime(LEVEL_INTERMEDIATE), 37);
	EXPECT_EQ(gHighScores.BestTime(LEVEL_BEGINNER), 999);
	EXPECT_EQ(gHighScores.BestTime(LEVEL_EXPERT), 999);
	// Both counters keep their values after the win, but the mine counter reads 0.
	EXPECT_EQ(Probe().Time(), 37);
	EXPECT_EQ(Probe().MineCount(), 0);
}

TEST_F(BoardFixture, NewGameSetsUpTheBoardAndItsCounters)
{
	Start(LEVEL_EXPERT, 30, 16, 99);
	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	EXPECT_EQ(probe.Level(), LEVEL_EXPERT);
	EXPECT_EQ(probe.Width(), 30);
	EXPECT_EQ(probe.Height(), 16);
	EXPECT_EQ(probe.Mines(), 99);
	EXPECT_EQ(probe.Covered(), 480);
	EXPECT_EQ(probe.MineCount(), 99);
	EXPECT_EQ(probe.Time(), 0);
	EXPECT_FALSE(probe.GameOver());
	EXPECT_FALSE(probe.ClockRunning());
	EXPECT_EQ(Face(), probe.FaceNormal());
	int32 mines = 0;
	for (int32 x = 0; x < 30; x++) {
		for (int32 y = 0; y < 16; y++) {
			mines += probe.Field(x, y) == -1;
			EXPECT_EQ(probe.State(x, y), CELL_COVERED);
		}
	}
	EXPECT_EQ(mines, 99);

	// A new game of another size replaces the grids and resets what the last one left.
	fView->Uncover(0, 0);
	fView->NewGame(LEVEL_BEGINNER, 8, 8, 10);
	EXPECT_EQ(probe.Width(), 8);
	EXPECT_EQ(probe.Covered(), 64);
	EXPECT_EQ(probe.MineCount(), 10);
	EXPECT_FALSE(probe.GameOver());
	EXPECT_EQ(Face(), probe.FaceNormal());
	fWindow->Unlock();
}

// The straightforward walk: from (0, 0), r mine-free cells on in row order.
std::vector<std::vector<int8>>
ReferenceField(int32 width, int32 height, int32 mines)
{
	std::vector<std::vector<int8>> field(size_t(width), std::vector<int8>(size_t(height), 0));
	for (int32 i = 0; i < mines; i++) {
		int32 r = rand() % (width * height - i);
		int32 x = 0;
		int32 y = 0;
		auto advance = [&] {
			if (++x == width) {
				x = 0;
				y++;
			}
		};
		while (r > 0) {
			if (field[x][y] != -1)
				r--;
			advance();
		}
		while (field[x][y] == -1)
			advance();
		field[x][y] = -1;
	}
	for (int32 x = 0; x < width; x++) {
		for (int32 y = 0; y < height; y++) {
			if (field[x][y] == -1)
				continue;
			for (int32 nx = x - 1; nx <= x + 1; nx++) {
				for (int32 ny = y - 1; ny <= y + 1; ny++) {
					if (nx >= 0 && nx < width && ny >= 0 && ny < height && field[nx][ny] == -1)
						field[x][y]++;
				}
			}
		}
	}
	return field;
}

std::vector<std::vector<int8>>
FieldOf(const BoardProbe& probe)
{
	std::vector<std::vector<int8>> field;
	for (int32 x = 0; x < probe.Width(); x++)
		field.emplace_back(probe.MineField()[x], probe.MineField()[x] + probe.Height());
	return field;
}

struct PlacementCase {
	int32 width;
	int32 height;
	int32 mines;
};

void
PrintTo(const PlacementCase& c, std::ostream* out)
{
	*out << c.width << " x " << c.height << ", " << c.mines << " mines";
}

class Placement : public BoardFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, ChoosesTheCellsOfTheRowOrderWalk)
{
	const PlacementCase& c = GetParam();
	Start(LEVEL_CUSTOM, c.width, c.height, 1);
	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	for (unsigned seed = 1; seed <= 60; seed++) {
		srand(seed * 7919u);
		probe.PlaceMines(c.mines);
		srand(seed * 7919u);
		ASSERT_EQ(FieldOf(probe), ReferenceField(c.width, c.height, c.mines)) << "seed " << seed;
	}
	fWindow->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Board, Placement,
						 ::testing::Values(PlacementCase{1, 1, 1}, PlacementCase{1, 1, 0},
										   PlacementCase{17, 1, 5}, PlacementCase{1, 23, 22},
										   PlacementCase{8, 8, 10}, PlacementCase{8, 8, 64},
										   PlacementCase{16, 16, 40}, PlacementCase{30, 16, 99},
										   PlacementCase{30, 16, 479}, PlacementCase{65, 3, 150},
										   PlacementCase{64, 2, 128}, PlacementCase{13, 11, 143}),
						 [](const ::testing::TestParamInfo<PlacementCase>& info) {
							 return std::to_string(info.param.width) + "x" +
									std::to_string(info.param.height) + "_" +
									std::to_string(info.param.mines);
						 });

TEST_F(BoardFixture, NewGameSeedsWithTheTimeInSeconds)
{
	Open(30, 16);
	ASSERT_TRUE(fWindow->Lock());
	// Retried until a new game and the reference start in the same second.
	for (int attempt = 0; attempt < 10; attempt++) {
		time_t before = time(nullptr);
		fView->NewGame(LEVEL_EXPERT, 30, 16, 99);
		std::vector<std::vector<int8>> first = FieldOf(Probe());
		fView->NewGame(LEVEL_EXPERT, 30, 16, 99);
		if (time(nullptr) != before)
			continue;
		EXPECT_EQ(FieldOf(Probe()), first);
		srand(unsigned(before));
		EXPECT_EQ(first, ReferenceField(30, 16, 99));
		fWindow->Unlock();
		return;
	}
	fWindow->Unlock();
	FAIL() << "no two new games within one second";
}

// What must hold after every move while a game is in play, and at its end.
void
CheckBoard(const BoardProbe& probe)
{
	int32 mines = 0;
	int32 notUncovered = 0;
	int32 flags = 0;
	int32 exploded = 0;
	int32 safeCovered = 0;
	for (int32 x = 0; x < probe.Width(); x++) {
		for (int32 y = 0; y < probe.Height(); y++) {
			int8 field = probe.Field(x, y);
			int8 state = probe.State(x, y);
			bool mine = field == -1;
			int8 count = 0;
			for (int32 nx = x - 1; nx <= x + 1; nx++) {
				for (int32 ny = y - 1; ny <= y + 1; ny++) {
					if (nx >= 0 && nx < probe.Width() && ny >= 0 && ny < probe.Height() &&
						(nx != x || ny != y) && probe.Field(nx, ny) == -1)
						count++;
				}
			}
			ASSERT_TRUE(mine || field == count) << "count of (" << x << ", " << y << ")";
			ASSERT_GE(state, CELL_COVERED);
			ASSERT_LE(state, CELL_EXPLODED);
			mines += mine;
			notUncovered += state != CELL_UNCOVERED;
			flags += state == CELL_FLAGGED;
			exploded += state == CELL_EXPLODED;
			safeCovered += !mine && state != CELL_UNCOVERED;
			if (!probe.GameOver()) {
				ASSERT_TRUE(state == CELL_COVERED || state == CELL_FLAGGED ||
							state == CELL_UNCOVERED);
				ASSERT_FALSE(mine && state == CELL_UNCOVERED);
			}
		}
	}
	ASSERT_EQ(mines, probe.Mines());
	if (!probe.GameOver()) {
		ASSERT_EQ(probe.Covered(), notUncovered);
		ASSERT_GE(probe.Covered(), probe.Mines());
		ASSERT_EQ(probe.MineCount(), probe.Mines() - flags);
	} else if (exploded == 0) {
		// Won: every safe cell uncovered, every mine flagged.
		ASSERT_EQ(safeCovered, 0);
		ASSERT_EQ(flags, mines);
		ASSERT_EQ(probe.MineCount(), 0);
		ASSERT_EQ(probe.Covered(), probe.Mines());
	} else {
		ASSERT_EQ(exploded, 1);
	}
}

TEST_F(BoardFixture, InvariantsHoldThroughRandomGames)
{
	Open(12, 12);
	std::mt19937 random(20240611);
	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	int won = 0;
	int lost = 0;
	for (int game = 0; game < 3000; game++) {
		int32 width = int32(random() % 12) + 1;
		int32 height = int32(random() % 12) + 1;
		int32 cells = width * height;
		// Mostly sparse boards, so that games run long enough to be won now and then.
		int32 mines = int32(random() % std::max(1, cells / 4)) + 1;
		if (game % 10 == 0)
			mines = int32(random() % cells) + 1;
		fView->NewGame(LEVEL_CUSTOM, width, height, mines);
		ASSERT_NO_FATAL_FAILURE(CheckBoard(probe));
		for (int move = 0; move < 200 && !probe.GameOver(); move++) {
			int32 x = int32(random() % width);
			int32 y = int32(random() % height);
			switch (random() % 4) {
			case 0:
				fView->ToggleFlag(x, y);
				break;
			case 1:
				fView->UncoverAround(x, y);
				break;
			default:
				// Uncovering mines only rarely keeps most games going.
				if (probe.Field(x, y) != -1 || random() % 8 == 0)
					fView->Uncover(x, y);
				break;
			}
			ASSERT_NO_FATAL_FAILURE(CheckBoard(probe)) << "game " << game << " move " << move;
		}
		won += probe.GameOver() && Face() == probe.FaceWin();
		lost += probe.GameOver() && Face() == probe.FaceLoss();
	}
	fWindow->Unlock();
	// Both ends were reached often enough to have been checked.
	EXPECT_GT(won, 100);
	EXPECT_GT(lost, 100);
}

TEST_F(BoardFixture, LargestBoardFullOfMines)
{
	Start(LEVEL_CUSTOM, 999, 999, 998001);
	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	for (int32 x = 0; x < 999; x++) {
		for (int32 y = 0; y < 999; y++)
			ASSERT_EQ(probe.Field(x, y), -1) << x << ", " << y;
	}
	EXPECT_EQ(probe.MineCount(), 998001);
	fView->Uncover(500, 500);
	EXPECT_TRUE(probe.GameOver());
	EXPECT_EQ(probe.State(500, 500), CELL_EXPLODED);
	EXPECT_EQ(probe.State(0, 0), CELL_UNCOVERED);
	EXPECT_EQ(probe.State(998, 998), CELL_UNCOVERED);
	EXPECT_EQ(probe.Covered(), 998001);
	fWindow->Unlock();
}

TEST_F(BoardFixture, LargestBoardWithOneMineFloodsAtOnce)
{
	// The mine is placed by hand: one beside or diagonal to a corner would leave that
	// corner a number with no empty neighbour, which the flood rightly leaves covered.
	struct {
		int32 x, y;
	} places[] = {{500, 500}, {0, 421}, {998, 0}, {2, 996}};
	for (const auto& place : places) {
		SCOPED_TRACE("mine at " + std::to_string(place.x) + ", " + std::to_string(place.y));
		std::vector<std::string> rows(999, std::string(999, '.'));
		rows[size_t(place.y)][size_t(place.x)] = '*';
		if (fWindow == nullptr)
			StartWith(LEVEL_CUSTOM, rows);
		else
			Probe().Setup(LEVEL_CUSTOM, rows);
		ASSERT_TRUE(fWindow->Lock());
		BoardProbe probe = Probe();
		// A corner away from the mine has no mined neighbour.
		int32 startX = place.x < 500 ? 998 : 0;
		int32 startY = place.y < 500 ? 998 : 0;
		fView->Uncover(startX, startY);

		EXPECT_TRUE(probe.GameOver());
		EXPECT_EQ(Face(), probe.FaceWin());
		EXPECT_EQ(probe.Covered(), 1);
		EXPECT_EQ(probe.MineCount(), 0);
		EXPECT_EQ(probe.State(place.x, place.y), CELL_FLAGGED);
		int32 uncovered = 0;
		int32 ones = 0;
		for (int32 x = 0; x < 999; x++) {
			for (int32 y = 0; y < 999; y++) {
				uncovered += probe.State(x, y) == CELL_UNCOVERED;
				ones += probe.Field(x, y) == 1;
			}
		}
		EXPECT_EQ(uncovered, 998000);
		bool edgeX = place.x == 0 || place.x == 998;
		bool edgeY = place.y == 0 || place.y == 998;
		EXPECT_EQ(ones, (edgeX ? 2 : 3) * (edgeY ? 2 : 3) - 1);
		fWindow->Unlock();
	}
}

} // namespace

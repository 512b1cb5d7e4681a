// Tests of the board's rules: uncover and flood, flags, the chord, win and loss, mine
// placement, the invariants of play, and the largest boards.
#include "BoardFixture.h"

#include <FreeCells.h>

#include <algorithm>
#include <bit>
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

// The straightforward walk: from (0, 0), r mine-free cells on in row order. Returns the mines
// only: -1, else 0.
std::vector<std::vector<int8>>
WalkedMines(int32 width, int32 height, int32 mines)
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
	return field;
}

// The free cells in row order in a Fenwick tree, for a fast walk on large boards: Take(r)
// removes and returns the cell the walk reaches with r.
class FenwickCells {
public:
	explicit FenwickCells(int32 cells) : fTree(size_t(cells) + 1, 0)
	{
		for (int32 i = 1; i <= cells; i++) {
			fTree[i]++;
			if (int32 parent = i + (i & -i); parent <= cells)
				fTree[parent] += fTree[i];
		}
	}

	int32 Take(int32 rank)
	{
		int32 cells = int32(fTree.size()) - 1;
		int32 at = 0;
		for (int32 step = std::bit_floor(uint32(cells)); step > 0; step /= 2) {
			if (at + step <= cells && fTree[at + step] <= rank) {
				at += step;
				rank -= fTree[at];
			}
		}
		for (int32 i = at + 1; i <= cells; i += i & -i)
			fTree[i]--;
		return at;
	}

private:
	std::vector<int32> fTree;
};

std::vector<std::vector<int8>>
FastWalkedMines(int32 width, int32 height, int32 mines)
{
	std::vector<std::vector<int8>> field(size_t(width), std::vector<int8>(size_t(height), 0));
	FenwickCells cells(width * height);
	for (int32 i = 0; i < mines; i++) {
		int32 cell = cells.Take(rand() % (width * height - i));
		field[cell % width][cell / width] = -1;
	}
	return field;
}

// Each mine-free cell gets the number of its mined neighbours.
std::vector<std::vector<int8>>
Counted(std::vector<std::vector<int8>> field)
{
	int32 width = int32(field.size());
	int32 height = int32(field[0].size());
	for (int32 x = 0; x < width; x++) {
		for (int32 y = 0; y < height; y++) {
			if (field[x][y] == -1)
				continue;
			for (int32 nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); nx++) {
				for (int32 ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ny++)
					field[x][y] += field[nx][ny] == -1;
			}
		}
	}
	return field;
}

std::vector<std::vector<int8>>
ReferenceField(int32 width, int32 height, int32 mines)
{
	return Counted(WalkedMines(width, height, mines));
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
	unsigned seeds;
};

void
PrintTo(const PlacementCase& c, std::ostream* out)
{
	*out << c.width << " x " << c.height << ", " << c.mines << " mines";
}

class Placement : public BoardFixture, public ::testing::WithParamInterface<PlacementCase> {};

// The same mines and counts as the walk, and the generator left where the walk leaves it.
// Small boards are also walked step by step, which checks the fast walk itself.
TEST_P(Placement, ChoosesTheCellsOfTheRowOrderWalk)
{
	const PlacementCase& c = GetParam();
	Start(LEVEL_CUSTOM, c.width, c.height, 1);
	ASSERT_TRUE(fWindow->Lock());
	BoardProbe probe = Probe();
	bool small = int64(c.width) * c.height * c.mines <= 2'000'000;
	for (unsigned seed = 1; seed <= c.seeds; seed++) {
		srand(seed * 7919u);
		probe.PlaceMines(c.mines);
		int next = rand();
		srand(seed * 7919u);
		std::vector<std::vector<int8>> mines = FastWalkedMines(c.width, c.height, c.mines);
		ASSERT_EQ(rand(), next) << "seed " << seed;
		ASSERT_EQ(FieldOf(probe), Counted(mines)) << "seed " << seed;
		if (small) {
			srand(seed * 7919u);
			ASSERT_EQ(WalkedMines(c.width, c.height, c.mines), mines) << "seed " << seed;
		}
	}
	fWindow->Unlock();
}

// Beyond 256, 4,096 and 65,536 cells the nodes above the chunks fill one level after another;
// full boards take every cell whatever the draws.
INSTANTIATE_TEST_SUITE_P(
	Board, Placement,
	::testing::Values(PlacementCase{1, 1, 1, 60}, PlacementCase{1, 1, 0, 60},
					  PlacementCase{17, 1, 5, 60}, PlacementCase{1, 23, 22, 60},
					  PlacementCase{8, 8, 10, 60}, PlacementCase{8, 8, 64, 60},
					  PlacementCase{16, 16, 40, 60}, PlacementCase{30, 16, 99, 60},
					  PlacementCase{30, 16, 479, 60}, PlacementCase{65, 3, 150, 60},
					  PlacementCase{64, 2, 128, 60}, PlacementCase{13, 11, 143, 60},
					  PlacementCase{999, 1, 998, 20}, PlacementCase{1, 999, 500, 20},
					  PlacementCase{64, 64, 4095, 10}, PlacementCase{65, 64, 2080, 10},
					  PlacementCase{100, 50, 4999, 10}, PlacementCase{999, 7, 6993, 10},
					  PlacementCase{256, 256, 30000, 4}, PlacementCase{300, 250, 74999, 4},
					  PlacementCase{999, 999, 99800, 2}, PlacementCase{999, 999, 499000, 2},
					  PlacementCase{999, 999, 998000, 1}, PlacementCase{999, 999, 998001, 1},
					  PlacementCase{997, 991, 988027, 1}),
	[](const ::testing::TestParamInfo<PlacementCase>& info) {
		return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
			   std::to_string(info.param.mines);
	});

// Both ways of descending the free cells, the vector one where the machine has it and the
// plain one, take the cells the walk would, one at a time and two at once, down to the last.
template <bool kVector>
void
TakeEveryCell(int32 cells, unsigned seed)
{
	FreeCells<kVector> freeCells(cells);
	FenwickCells reference(cells);
	std::mt19937 random(seed);
	bool checked = false;
	for (int32 left = cells; left > 0;) {
		int32 rank = int32(random() % uint32(left));
		if (left >= 2 && random() % 2 == 0) {
			int32 next = int32(random() % uint32(left - 1));
			freeCells.TakeTwo(rank, next);
			int32 first = reference.Take(rank);
			int32 second = reference.Take(next);
			ASSERT_FALSE(freeCells.IsFree(first)) << "rank " << rank << " of " << left;
			ASSERT_FALSE(freeCells.IsFree(second)) << "next " << next << " of " << left - 1;
			left -= 2;
		} else {
			ASSERT_EQ(freeCells.Take(rank), reference.Take(rank))
				<< "rank " << rank << " of " << left;
			left--;
		}
		if (left <= cells / 2 && !checked) {
			checked = true;
			FenwickCells copy = reference;
			std::vector<bool> free(size_t(cells), false);
			for (int32 i = 0; i < left; i++)
				free[size_t(copy.Take(0))] = true;
			for (int32 cell = 0; cell < cells; cell++)
				ASSERT_EQ(freeCells.IsFree(cell), free[size_t(cell)]) << "cell " << cell;
		}
	}
	for (int32 cell = 0; cell < cells; cell++)
		ASSERT_FALSE(freeCells.IsFree(cell)) << "cell " << cell;
}

TEST(FreeCells, BothDescentsTakeTheCellsOfTheWalk)
{
	for (int32 cells : {1, 2, 17, 256, 257, 4097, 65537, 999 * 999}) {
		SCOPED_TRACE(cells);
		ASSERT_NO_FATAL_FAILURE(TakeEveryCell<false>(cells, unsigned(cells)));
#if defined(__SSE2__)
		ASSERT_NO_FATAL_FAILURE(TakeEveryCell<true>(cells, unsigned(cells)));
#endif
	}
}

TEST_F(BoardFixture, NewGameSeedsWithTheTimeInSeconds)
{
	Open(30, 16);
	ASSERT_TRUE(fWindow->Lock());
	// Retried until a new game and the reference start in the same second. The generator is
	// left where the walk leaves it, on a full board too.
	for (int32 mines : {99, 480}) {
		SCOPED_TRACE(mines);
		bool done = false;
		for (int attempt = 0; attempt < 10 && !done; attempt++) {
			time_t before = time(nullptr);
			fView->NewGame(LEVEL_EXPERT, 30, 16, mines);
			std::vector<std::vector<int8>> first = FieldOf(Probe());
			fView->NewGame(LEVEL_EXPERT, 30, 16, mines);
			int next = rand();
			if (time(nullptr) != before)
				continue;
			EXPECT_EQ(FieldOf(Probe()), first);
			srand(unsigned(before));
			EXPECT_EQ(first, ReferenceField(30, 16, mines));
			EXPECT_EQ(rand(), next);
			done = true;
		}
		EXPECT_TRUE(done) << "no two new games within one second";
	}
	fWindow->Unlock();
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

// The flood against the rule it implements, cell by cell: uncovering a covered empty cell
// passes each of its neighbours to the same rule. Random boards with flags (right and
// wrong) and cells open already, which a flood must neither pass through nor count again.
TEST_F(BoardFixture, FloodOpensWhatTheCellByCellRuleOpens)
{
	std::mt19937 random(20261225);
	for (int board = 0; board < 1500; board++) {
		int32 width = int32(random() % 30) + 1;
		int32 height = int32(random() % 30) + 1;
		std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
		int32 density = int32(random() % 12) + 2;
		for (std::string& row : rows) {
			for (char& c : row) {
				int32 r = int32(random() % 100);
				if (r < density)
					c = r % 3 == 0 ? 'F' : '*';
				else if (r < density + 3)
					c = 'f';
				else if (r < density + 5)
					c = 'o';
			}
		}
		if (fWindow == nullptr)
			StartWith(LEVEL_CUSTOM, rows);
		else
			Probe().Setup(LEVEL_CUSTOM, rows);
		ASSERT_TRUE(fWindow->Lock());
		BoardProbe probe = Probe();
		int32 startX = int32(random() % width);
		int32 startY = int32(random() % height);
		if (probe.Field(startX, startY) == -1) {
			fWindow->Unlock();
			continue;
		}

		std::vector<std::vector<int8>> expected(static_cast<size_t>(width));
		for (int32 x = 0; x < width; x++) {
			for (int32 y = 0; y < height; y++)
				expected[x].push_back(probe.State(x, y));
		}
		int32 covered = probe.Covered();
		std::vector<std::pair<int32, int32>> calls{{startX, startY}};
		while (!calls.empty()) {
			auto [x, y] = calls.back();
			calls.pop_back();
			if (expected[x][y] != CELL_COVERED)
				continue;
			expected[x][y] = CELL_UNCOVERED;
			covered--;
			if (probe.Field(x, y) != 0)
				continue;
			for (int32 nx = x - 1; nx <= x + 1; nx++) {
				for (int32 ny = y - 1; ny <= y + 1; ny++) {
					if (nx >= 0 && nx < width && ny >= 0 && ny < height)
						calls.push_back({nx, ny});
				}
			}
		}
		bool won = covered == probe.Mines();
		if (won) {
			for (auto& column : expected)
				std::replace(column.begin(), column.end(), CELL_COVERED, CELL_FLAGGED);
		}

		fView->Uncover(startX, startY);
		SCOPED_TRACE("board " + std::to_string(board) + ", uncovered at " + std::to_string(startX) +
					 ", " + std::to_string(startY));
		EXPECT_EQ(probe.Covered(), covered);
		EXPECT_EQ(probe.GameOver(), won);
		for (int32 x = 0; x < width; x++) {
			for (int32 y = 0; y < height; y++)
				ASSERT_EQ(probe.State(x, y), expected[x][y]) << "cell " << x << ", " << y;
		}
		fWindow->Unlock();
	}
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

// MineView's rules: setting up a board, placing its mines, uncovering, flagging, the chord,
// and the end of a game.
#include "MineView.h"

#include "DigitView.h"
#include "GameDefs.h"

#include <HighScores.h>
#include <Window.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

const int8 kMine = -1;

// Placement draws rand() % free for up to 999 x 999 free cells.
static_assert(RAND_MAX >= 999 * 999 - 1, "rand() cannot reach every cell of a large board");

// The mine-free cells in row order, found and taken by rank in a few steps without branches
// that depend on the board: bits of 64-cell words; per block of four words their four free
// counts, one byte each; and over the blocks a tree of fanout 16 whose nodes keep the running
// free counts of their children. A 999 x 999 board needs three levels, 17 KB of nodes.
class FreeCells {
public:
	explicit FreeCells(int32 cells)
	{
		size_t words = (size_t(cells) + 63) / 64;
		size_t blocks = (words + kWordsPerBlock - 1) / kWordsPerBlock;
		fWords.assign(blocks * kWordsPerBlock, 0);
		std::fill(fWords.begin(), fWords.begin() + words, ~uint64(0));
		if (cells % 64 != 0)
			fWords[words - 1] = (uint64(1) << (cells % 64)) - 1;
		fBlockCounts.assign(blocks, 0);
		for (size_t i = 0; i < words; i++)
			fBlockCounts[i / kWordsPerBlock] += uint32(std::popcount(fWords[i]))
												<< (8 * (i % kWordsPerBlock));

		size_t width = 1;
		fLevels = 0;
		do {
			fLevelStart.push_back(fPrefix.size());
			fPrefix.resize(fPrefix.size() + width * kFanout, 0);
			width *= kFanout;
			fLevels++;
		} while (width < blocks);

		// The lowest level counts blocks; each level above counts the totals of the one below.
		std::vector<int32> counts(width, 0);
		for (size_t b = 0; b < blocks; b++) {
			uint32 c = fBlockCounts[b];
			counts[b] = int32((c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff) + (c >> 24));
		}
		for (int32 level = fLevels - 1; level >= 0; level--) {
			int32* nodes = &fPrefix[fLevelStart[level]];
			size_t nodeCount = width / kFanout;
			std::vector<int32> totals(nodeCount, 0);
			for (size_t n = 0; n < nodeCount; n++) {
				int32 running = 0;
				for (int32 j = 0; j < kFanout; j++) {
					running += counts[n * kFanout + j];
					nodes[n * kFanout + j] = running;
				}
				totals[n] = running;
			}
			counts.swap(totals);
			width = nodeCount;
		}
	}

	// The index of the free cell with `rank` free cells before it.
	int32 Find(int32 rank) const
	{
		size_t node = 0;
		for (int32 level = 0; level < fLevels; level++) {
			const int32* running = &fPrefix[fLevelStart[level] + node * kFanout];
			int32 child = _ChildOf(running, rank);
			rank -= child > 0 ? running[child - 1] : 0;
			node = node * kFanout + size_t(child);
		}

		// Bytes 0 to 2 of the running counts: at most 192, so no carry spoils them.
		uint32 running = fBlockCounts[node] * 0x01010101u;
		int32 word = int32((running & 0xff) <= uint32(rank)) +
					 int32(((running >> 8) & 0xff) <= uint32(rank)) +
					 int32(((running >> 16) & 0xff) <= uint32(rank));
		rank -= word > 0 ? int32((running >> (8 * (word - 1))) & 0xff) : 0;
		size_t index = node * kWordsPerBlock + size_t(word);
		return int32(index * 64) + _Select(fWords[index], rank);
	}

	void Take(int32 cell)
	{
		size_t index = size_t(cell) / 64;
		fWords[index] &= ~(uint64(1) << (cell % 64));
		size_t node = index / kWordsPerBlock;
		fBlockCounts[node] -= 1u << (8 * (index % kWordsPerBlock));
		for (int32 level = fLevels - 1; level >= 0; level--) {
			int32 slot = int32(node % kFanout);
			node /= kFanout;
			_TakeFrom(&fPrefix[fLevelStart[level] + node * kFanout], slot);
		}
	}

	bool IsFree(int32 cell) const { return (fWords[size_t(cell) / 64] >> (cell % 64)) & 1; }

private:
	static constexpr int32 kFanout = 16;
	static constexpr size_t kWordsPerBlock = 4;

	// How many of a node's children lie wholly before the rank: those whose running count
	// does not pass it.
	static int32 _ChildOf(const int32* running, int32 rank)
	{
		int32 child = 0;
		for (int32 j = 0; j < kFanout; j++)
			child += running[j] <= rank;
		return child;
	}

	// One cell less in child `slot` and every running count after it.
	static void _TakeFrom(int32* running, int32 slot)
	{
		for (int32 j = 0; j < kFanout; j++)
			running[j] -= j >= slot;
	}

	// The position of the set bit with `rank` set bits below it: the byte from the bytes'
	// running counts, then the bit from a table.
	static int32 _Select(uint64 bits, int32 rank)
	{
		uint64 counts = bits - ((bits >> 1) & 0x5555555555555555);
		counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
		counts = (counts + (counts >> 4)) & 0x0f0f0f0f0f0f0f0f;
		uint64 running = counts * 0x0101010101010101;
		// The high bit of each byte whose running count passes the rank: no byte exceeds
		// 64, so the subtraction borrows across none.
		uint64 passed = ((running | 0x8080808080808080) - uint64(rank + 1) * 0x0101010101010101) &
						0x8080808080808080;
		int32 byte = std::countr_zero(passed) / 8;
		int32 before = byte == 0 ? 0 : int32((running >> (8 * (byte - 1))) & 0xff);
		return 8 * byte + kSelectInByte[(bits >> (8 * byte)) & 0xff][rank - before];
	}

	static constexpr auto kSelectInByte = [] {
		std::array<std::array<uint8, 8>, 256> table{};
		for (int value = 0; value < 256; value++) {
			int rank = 0;
			for (int bit = 0; bit < 8; bit++) {
				if (value & (1 << bit))
					table[value][rank++] = uint8(bit);
			}
		}
		return table;
	}();

	std::vector<uint64> fWords;
	std::vector<uint32> fBlockCounts;
	std::vector<int32> fPrefix;
	std::vector<size_t> fLevelStart;
	int32 fLevels;
};

} // namespace

void
MineView::NewGame(int32 level, int32 width, int32 height, int32 mines)
{
	Window()->Lock();

	fLevel = level;
	_FreeGrids();

	fWidth = width;
	fHeight = height;
	fCovered = width * height;
	fMineField = new int8*[fWidth];
	fCellState = new int8*[fWidth];
	for (int32 x = 0; x < fWidth; x++) {
		fMineField[x] = new int8[fHeight]();
		fCellState[x] = new int8[fHeight]();
	}

	fMines = mines;
	fMineCounter->fValue = mines;
	fMineCounter->DrawValue();

	srand(time(0));
	_PlaceMines();

	ShowFace(fFaceNormal);
	StopClock();
	fTimeCounter->fValue = 0;
	fTimeCounter->DrawValue();
	Invalidate();
	fGameOver = false;

	Window()->Unlock();
}

// Mine i goes on the (rand() % free)-th mine-free cell in row order, the choice a walk from
// (0, 0) would make, found without the walk. The counts are made once all mines are placed:
// one pass gives each mine-free cell the number of its mined neighbours, as adding one for
// every mine placed next to it would.
void
MineView::_PlaceMines()
{
	int32 cells = fWidth * fHeight;
	VERIFY(fMines >= 0 && fMines <= cells);
	FreeCells freeCells(cells);
	for (int32 i = 0; i < fMines; i++)
		freeCells.Take(freeCells.Find(rand() % (cells - i)));

	// Mines as 0 or 1 with a border of zeros, column by column; then the sums of three
	// vertical neighbours, three columns of them at a time.
	size_t stride = size_t(fHeight) + 2;
	std::vector<uint8> mined(stride * (size_t(fWidth) + 2), 0);
	for (int32 x = 0; x < fWidth; x++) {
		uint8* column = &mined[size_t(x + 1) * stride + 1];
		int32 cell = x;
		for (int32 y = 0; y < fHeight; y++, cell += fWidth)
			column[y] = !freeCells.IsFree(cell);
	}
	auto verticalSums = [&](int32 x, uint8* sums) {
		const uint8* column = &mined[size_t(x + 1) * stride];
		for (int32 y = 0; y < fHeight; y++)
			sums[y] = uint8(column[y] + column[y + 1] + column[y + 2]);
	};
	std::vector<uint8> left(static_cast<size_t>(fHeight), 0);
	std::vector<uint8> middle(static_cast<size_t>(fHeight));
	std::vector<uint8> right(static_cast<size_t>(fHeight));
	verticalSums(0, middle.data());
	for (int32 x = 0; x < fWidth; x++) {
		verticalSums(x + 1, right.data());
		const uint8* mine = &mined[size_t(x + 1) * stride + 1];
		int8* column = fMineField[x];
		for (int32 y = 0; y < fHeight; y++) {
			// A mine reads -1 whatever its neighbours; its own 1 is left out of nobody's sum.
			int8 count = int8(left[y] + middle[y] + right[y]);
			column[y] = int8(count | -int8(mine[y]));
		}
		left.swap(middle);
		middle.swap(right);
	}
}

void
MineView::_FreeGrids()
{
	if (fMineField != nullptr) {
		for (int32 x = 0; x < fWidth; x++)
			delete[] fMineField[x];
		delete[] fMineField;
		fMineField = nullptr;
	}
	if (fCellState != nullptr) {
		for (int32 x = 0; x < fWidth; x++)
			delete[] fCellState[x];
		delete[] fCellState;
		fCellState = nullptr;
	}
}

void
MineView::Uncover(int32 x, int32 y)
{
	VERIFY(x >= 0 && x < fWidth && y >= 0 && y < fHeight);

	int8 state = fCellState[x][y];
	if (state == CELL_FLAGGED)
		return;
	if (fMineField[x][y] == kMine) {
		fCellState[x][y] = CELL_EXPLODED;
		Lose();
		return;
	}
	if (state != CELL_COVERED)
		return;

	// The flood keeps its pending cells in a list: an empty region can span the whole
	// board, far deeper than a thread's stack allows. A cell is uncovered and drawn when it
	// joins the list, so each is drawn once; none of a zero's neighbours holds a mine, and
	// flagged cells stay as they are.
	fCellState[x][y] = CELL_UNCOVERED;
	DrawCell(x, y);
	int32 uncovered = 0;
	std::vector<uint32> pending;
	uint32 cell = uint32(x) * uint32(fHeight) + uint32(y);
	while (true) {
		uncovered++;
		int32 cx = int32(cell / uint32(fHeight));
		int32 cy = int32(cell % uint32(fHeight));
		if (fMineField[cx][cy] == 0) {
			for (int32 nx = cx - 1; nx <= cx + 1; nx++) {
				if (nx < 0 || nx >= fWidth)
					continue;
				int8* states = fCellState[nx];
				for (int32 ny = cy - 1; ny <= cy + 1; ny++) {
					if (ny < 0 || ny >= fHeight || states[ny] != CELL_COVERED)
						continue;
					states[ny] = CELL_UNCOVERED;
					DrawCell(nx, ny);
					pending.push_back(uint32(nx) * uint32(fHeight) + uint32(ny));
				}
			}
		}
		if (pending.empty())
			break;
		cell = pending.back();
		pending.pop_back();
	}

	// Once for the whole flood, as the count can only reach fMines at its end.
	fCovered -= uncovered;
	if (fCovered == fMines)
		Win();
}

void
MineView::ToggleFlag(int32 x, int32 y)
{
	VERIFY(x >= 0 && x < fWidth && y >= 0 && y < fHeight);

	int8& state = fCellState[x][y];
	if (state == CELL_COVERED) {
		state = CELL_FLAGGED;
		fMineCounter->fValue--;
	} else if (state == CELL_FLAGGED) {
		state = CELL_COVERED;
		fMineCounter->fValue++;
	} else
		return;

	DrawCell(x, y);
	fMineCounter->DrawValue();
}

void
MineView::UncoverAround(int32 x, int32 y)
{
	VERIFY(x >= 0 && x < fWidth && y >= 0 && y < fHeight);

	if (fCellState[x][y] != CELL_UNCOVERED)
		return;

	int32 flags = 0;
	for (int32 nx = x - 1; nx <= x + 1; nx++) {
		for (int32 ny = y - 1; ny <= y + 1; ny++) {
			if (nx >= 0 && nx < fWidth && ny >= 0 && ny < fHeight &&
				fCellState[nx][ny] == CELL_FLAGGED)
				flags++;
		}
	}
	if (flags != fMineField[x][y])
		return;

	for (int32 nx = x - 1; nx <= x + 1; nx++) {
		for (int32 ny = y - 1; ny <= y + 1; ny++) {
			if (nx < 0 || nx >= fWidth || ny < 0 || ny >= fHeight)
				continue;
			if (fGameOver)
				return;
			int8 state = fCellState[nx][ny];
			if (state == CELL_COVERED || state == CELL_UNCOVERED)
				Uncover(nx, ny);
		}
	}
}

void
MineView::Win()
{
	Window()->Lock();

	StopClock();
	ShowFace(fFaceWin);
	for (int32 x = 0; x < fWidth; x++) {
		int8* states = fCellState[x];
		for (int32 y = 0; y < fHeight; y++) {
			if (states[y] == CELL_COVERED)
				states[y] = CELL_FLAGGED;
		}
	}
	Invalidate();
	fMineCounter->fValue = 0;
	fMineCounter->DrawValue();
	fGameOver = true;
	gHighScores.RecordTime(fLevel, fTimeCounter->fValue);

	Window()->Unlock();
}

void
MineView::Lose()
{
	Window()->Lock();

	StopClock();
	ShowFace(fFaceLoss);
	for (int32 x = 0; x < fWidth; x++) {
		int8* states = fCellState[x];
		int8* field = fMineField[x];
		for (int32 y = 0; y < fHeight; y++) {
			if (states[y] == CELL_COVERED && field[y] == kMine)
				states[y] = CELL_UNCOVERED;
			else if (states[y] == CELL_FLAGGED && field[y] != kMine)
				states[y] = CELL_WRONG_FLAG;
		}
	}
	Invalidate();
	fGameOver = true;

	Window()->Unlock();
}

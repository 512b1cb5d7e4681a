// MineView's rules: setting up a board, placing its mines, uncovering, flagging, the chord,
// and the end of a game.
#include "MineView.h"

#include "DigitView.h"
#include "GameDefs.h"

#include <HighScores.h>
#include <Window.h>

#include <bit>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

const int8 kMine = -1;

// Placement draws rand() % free for up to 999 x 999 free cells.
static_assert(RAND_MAX >= 999 * 999 - 1, "rand() cannot reach every cell of a large board");

// The mine-free cells in row order, as bits of 64-cell words, with a Fenwick tree over the
// words' counts: the r-th free cell is found, and taken, in O(log cells).
class FreeCells {
public:
	explicit FreeCells(int32 cells)
		: fWords((cells + 63) / 64, ~uint64(0)), fTree(fWords.size() + 1, 0), fTopStep(1)
	{
		if (cells % 64 != 0)
			fWords.back() = (uint64(1) << (cells % 64)) - 1;
		size_t count = fWords.size();
		for (size_t i = 1; i <= count; i++) {
			fTree[i] += std::popcount(fWords[i - 1]);
			size_t parent = i + (i & -i);
			if (parent <= count)
				fTree[parent] += fTree[i];
		}
		while (fTopStep * 2 <= count)
			fTopStep *= 2;
	}

	// The index of the free cell with `rank` free cells before it.
	int32 Find(int32 rank) const
	{
		size_t word = 0;
		for (size_t step = fTopStep; step > 0; step /= 2) {
			size_t next = word + step;
			if (next < fTree.size() && fTree[next] <= rank) {
				word = next;
				rank -= fTree[next];
			}
		}
		return int32(word * 64) + _Select(fWords[word], rank);
	}

	void Take(int32 cell)
	{
		size_t word = size_t(cell) / 64;
		fWords[word] &= ~(uint64(1) << (cell % 64));
		for (size_t i = word + 1; i < fTree.size(); i += i & -i)
			fTree[i]--;
	}

private:
	// The position of the set bit with `rank` set bits below it.
	static int32 _Select(uint64 bits, int32 rank)
	{
		int32 position = 0;
		for (int32 width = 32; width > 0; width /= 2) {
			int32 low = std::popcount(bits & ((uint64(1) << width) - 1));
			if (rank >= low) {
				rank -= low;
				bits >>= width;
				position += width;
			}
		}
		return position;
	}

	std::vector<uint64> fWords;
	std::vector<int32> fTree;
	size_t fTopStep;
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
// (0, 0) would make, found without the walk.
void
MineView::_PlaceMines()
{
	int32 cells = fWidth * fHeight;
	VERIFY(fMines >= 0 && fMines <= cells);
	FreeCells freeCells(cells);

	for (int32 i = 0; i < fMines; i++) {
		int32 rank = rand() % (cells - i);
		int32 cell = freeCells.Find(rank);
		freeCells.Take(cell);

		int32 x = cell % fWidth;
		int32 y = cell / fWidth;
		fMineField[x][y] = kMine;
		for (int32 nx = x - 1; nx <= x + 1; nx++) {
			if (nx < 0 || nx >= fWidth)
				continue;
			int8* column = fMineField[nx];
			for (int32 ny = y - 1; ny <= y + 1; ny++) {
				if (ny >= 0 && ny < fHeight && column[ny] != kMine)
					column[ny]++;
			}
		}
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

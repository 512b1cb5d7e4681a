// MineView's rules: setting up a board, placing its mines, uncovering, flagging, the chord,
// and the end of a game.
#include "MineView.h"

#include "DigitView.h"
#include "FreeCells.h"
#include "GameDefs.h"

#include <HighScores.h>
#include <Window.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

const int8 kMine = -1;

// Placement draws rand() % free for up to 999 x 999 free cells.
static_assert(RAND_MAX >= 999 * 999 - 1, "rand() cannot reach every cell of a large board");

// Eight bytes as one number, the first byte in memory the lowest, whatever the machine.
uint64
FromLittleEndian(uint64 value)
{
	if constexpr (std::endian::native == std::endian::big) {
		value = (value >> 32) | (value << 32);
		value = ((value & 0xffff0000ffff0000) >> 16) | ((value & 0x0000ffff0000ffff) << 16);
		value = ((value & 0xff00ff00ff00ff00) >> 8) | ((value & 0x00ff00ff00ff00ff) << 8);
	}
	return value;
}

uint64
Load8(const uint8* bytes)
{
	uint64 value;
	std::memcpy(&value, bytes, 8);
	return FromLittleEndian(value);
}

void
Store8(uint8* bytes, uint64 value)
{
	value = FromLittleEndian(value);
	std::memcpy(bytes, &value, 8);
}

// Byte i is bit i of the index.
constexpr std::array<uint64, 256> kBitsToBytes = [] {
	std::array<uint64, 256> table{};
	for (int value = 0; value < 256; value++) {
		for (int bit = 0; bit < 8; bit++)
			table[value] |= uint64((value >> bit) & 1) << (8 * bit);
	}
	return table;
}();

// Eight rows of eight bytes become eight columns: byte i of rows[j] goes to byte j of rows[i].
void
Transpose8(uint64 rows[8])
{
	for (int i = 0; i < 8; i += 2) {
		uint64 t = ((rows[i] >> 8) ^ rows[i + 1]) & 0x00ff00ff00ff00ff;
		rows[i + 1] ^= t;
		rows[i] ^= t << 8;
	}
	for (int i : {0, 1, 4, 5}) {
		uint64 t = ((rows[i] >> 16) ^ rows[i + 2]) & 0x0000ffff0000ffff;
		rows[i + 2] ^= t;
		rows[i] ^= t << 16;
	}
	for (int i = 0; i < 4; i++) {
		uint64 t = ((rows[i] >> 32) ^ rows[i + 4]) & 0x00000000ffffffff;
		rows[i + 4] ^= t;
		rows[i] ^= t << 32;
	}
}

// Row by row: the mines as bytes of 0 or 1 with a zero either side, and the sums of each
// three neighbours in a row; a cell's count is the sum of three such sums, or -1 on a mine.
// The rows go eight at a time into the columns of `field`, eight bytes a column.
void
CountMines(const FreeCells<>& freeCells, int32 width, int32 height, int8** field)
{
	size_t span = (size_t(width) + 7) / 8 * 8;
	size_t stride = span + 8;
	std::vector<uint8> buffer(stride * 13, 0);
	uint8* mines[2] = {&buffer[0], &buffer[stride]};
	uint8* sums[3] = {&buffer[2 * stride], &buffer[3 * stride], &buffer[4 * stride]};
	uint8* counts = &buffer[5 * stride];

	auto readRow = [&](int32 y, uint8* mine, uint8* sum) {
		if (y >= height) {
			std::fill(sum, sum + span, 0);
			return;
		}
		int32 first = y * width;
		for (size_t x = 0; x < span; x += 8)
			Store8(mine + 1 + x, kBitsToBytes[~freeCells.EightFrom(first + int32(x)) & 0xff]);
		mine[1 + width] = 0;
		for (size_t x = 0; x < span; x += 8)
			Store8(sum + x, Load8(mine + x) + Load8(mine + x + 1) + Load8(mine + x + 2));
	};

	readRow(0, mines[0], sums[1]);
	readRow(1, mines[1], sums[2]);
	for (int32 y = 0; y < height; y++) {
		uint8* row = counts + size_t(y % 8) * stride;
		const uint8* mine = mines[y % 2] + 1;
		for (size_t x = 0; x < span; x += 8) {
			uint64 count = Load8(sums[0] + x) + Load8(sums[1] + x) + Load8(sums[2] + x);
			// A mine's byte 1 becomes 0xff: -1, whatever its neighbours.
			Store8(row + x, count | Load8(mine + x) * 0xff);
		}

		int32 rows = y % 8 + 1;
		if (rows == 8 || y == height - 1) {
			int32 top = y + 1 - rows;
			for (size_t x = 0; x < span; x += 8) {
				uint64 block[8];
				for (int32 r = 0; r < 8; r++)
					block[r] = Load8(counts + size_t(r) * stride + x);
				Transpose8(block);
				int32 columns = std::min(8, width - int32(x));
				for (int32 c = 0; c < columns; c++) {
					int8* column = field[x + size_t(c)] + top;
					if (rows == 8) {
						Store8(reinterpret_cast<uint8*>(column), block[c]);
					} else {
						uint8 bytes[8];
						Store8(bytes, block[c]);
						std::copy(bytes, bytes + rows, column);
					}
				}
			}
		}

		std::swap(sums[0], sums[1]);
		std::swap(sums[1], sums[2]);
		readRow(y + 2, mines[y % 2], sums[2]);
	}
}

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
	VERIFY(fMines >= 0 && fMines <= cells && cells <= FreeCells<>::kMaxCells);
	if (fMines == cells) {
		// Every cell gets its mine whatever the draws; the generator still moves on by one
		// draw a mine, as the walk leaves it.
		for (int32 i = 0; i < fMines; i++)
			rand();
		for (int32 x = 0; x < fWidth; x++)
			std::fill(fMineField[x], fMineField[x] + fHeight, kMine);
		return;
	}
	FreeCells<> freeCells(cells);
	freeCells.TakeDrawn(fMines);
	CountMines(freeCells, fWidth, fHeight, fMineField);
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

	// The flood opens the empty cells joined to this one and every covered neighbour of
	// them, leaving flags as they are (none of an empty cell's neighbours holds a mine). It
	// goes a column's run of empty cells at a time, as a column is one array: a run is
	// opened up and down from a seed, and the columns beside it are read once over its
	// length, opening their numbers and keeping one seed for each run of covered empty
	// cells they hold. The seeds wait in a list, as an empty region can span the whole
	// board, far deeper than a thread's stack allows. Each cell is drawn once, when it is
	// opened; one that cannot show would be drawn to no effect and costs one test of the
	// range that shows, which stays as it is while the window is locked for the flood.
	CellRange shown = _ShownCells();
	int32 uncovered = 0;
	auto open = [&](int32 cx, int32 cy) {
		fCellState[cx][cy] = CELL_UNCOVERED;
		uncovered++;
		if (shown.Contains(cx, cy))
			DrawCell(cx, cy);
	};
	if (fMineField[x][y] != 0)
		open(x, y);
	struct Seed {
		int32 x;
		int32 y;
	};
	std::vector<Seed> seeds;
	if (fMineField[x][y] == 0)
		seeds.push_back({x, y});
	while (!seeds.empty()) {
		Seed seed = seeds.back();
		seeds.pop_back();
		int8* states = fCellState[seed.x];
		const int8* counts = fMineField[seed.x];
		// A run opened meanwhile took it.
		if (states[seed.y] != CELL_COVERED)
			continue;
		open(seed.x, seed.y);
		int32 first = seed.y;
		int32 last = seed.y;
		while (first > 0 && states[first - 1] == CELL_COVERED && counts[first - 1] == 0)
			open(seed.x, --first);
		while (last < fHeight - 1 && states[last + 1] == CELL_COVERED && counts[last + 1] == 0)
			open(seed.x, ++last);
		// Above and below the run: a number, a flag or a cell open already.
		if (first > 0 && states[first - 1] == CELL_COVERED)
			open(seed.x, first - 1);
		if (last < fHeight - 1 && states[last + 1] == CELL_COVERED)
			open(seed.x, last + 1);

		int32 top = std::max(first - 1, 0);
		int32 bottom = std::min(last + 1, fHeight - 1);
		for (int32 nx = seed.x - 1; nx <= seed.x + 1; nx += 2) {
			if (nx < 0 || nx >= fWidth)
				continue;
			const int8* side = fCellState[nx];
			const int8* sideCounts = fMineField[nx];
			bool inRun = false;
			for (int32 ny = top; ny <= bottom; ny++) {
				bool covered = side[ny] == CELL_COVERED;
				if (covered && sideCounts[ny] != 0)
					open(nx, ny);
				bool emptyCovered = covered && sideCounts[ny] == 0;
				if (emptyCovered && !inRun)
					seeds.push_back({nx, ny});
				inRun = emptyCovered;
			}
		}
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

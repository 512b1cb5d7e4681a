// Benchmarks of the board: new games on the largest boards, the flood, and drawing, each with
// the unavoidable work it is measured against.
#include "../tests/support/BoardProbe.h"

#include <Application.h>
#include <DigitView.h>
#include <HighScores.h>
#include <MineView.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

// fw_game leaves the process-wide table to the program; this one touches no file.
HighScores gHighScores{HighScores::NoFile{}};

namespace {

BApplication*
Application()
{
	static BApplication* app = [] {
		setenv("FIELDWARDEN_BACKEND", "headless", 0);
		return new BApplication("application/x-vnd.fieldwarden-bench");
	}();
	return app;
}

// A shown window sized to a W x H board with the board view in it, kept locked by the
// benchmark so that the window's thread never draws in between.
class Board {
public:
	Board(int32 width, int32 height)
	{
		Application();
		BRect bounds(0, 0, 16 * width + 23, 16 * height + 66);
		fWindow = new BWindow(bounds, "Bench", B_TITLED_WINDOW, 0);
		fView = new MineView(bounds, "Main View");
		fWindow->AddChild(fView);
		fWindow->Show();
		fWindow->Lock();
	}
	~Board() { fWindow->Quit(); }

	BWindow* fWindow;
	MineView* fView;
};

void
BM_NewGame(benchmark::State& state)
{
	int32 width = int32(state.range(0));
	int32 height = int32(state.range(1));
	int32 mines = int32(state.range(2));
	Board board(width, height);
	for (auto _ : state)
		board.fView->NewGame(LEVEL_CUSTOM, width, height, mines);
	state.SetItemsProcessed(state.iterations() * mines);
}
// One mine shows what every new game costs (the grids, the free cells, the counts); 998,000
// is the densest board whose mines are searched for (a full board needs no search).
BENCHMARK(BM_NewGame)
	->Args({999, 999, 1})
	->Args({999, 999, 99800})
	->Args({999, 999, 499000})
	->Args({999, 999, 998000})
	->Args({999, 999, 998001})
	->Unit(benchmark::kMillisecond);

// What any placement must do: one rand() a mine, and both grids allocated and cleared.
void
BM_RandBaseline(benchmark::State& state)
{
	int32 calls = int32(state.range(0));
	const int32 width = 999;
	const int32 height = 999;
	for (auto _ : state) {
		int8** field = new int8*[width];
		int8** cells = new int8*[width];
		for (int32 x = 0; x < width; x++) {
			field[x] = new int8[height]();
			cells[x] = new int8[height]();
		}
		unsigned sum = 0;
		for (int32 i = 0; i < calls; i++)
			sum += unsigned(rand());
		benchmark::DoNotOptimize(sum);
		benchmark::DoNotOptimize(field[width / 2][height / 2]);
		for (int32 x = 0; x < width; x++) {
			delete[] field[x];
			delete[] cells[x];
		}
		delete[] field;
		delete[] cells;
	}
}
BENCHMARK(BM_RandBaseline)->Arg(998001)->Unit(benchmark::kMillisecond);

// One Uncover that opens a whole board with one mine, drawing each cell (most are outside the
// viewport) and winning at its end.
void
BM_FloodWholeBoard(benchmark::State& state)
{
	int32 size = int32(state.range(0));
	Board board(size, size);
	BoardProbe probe(board.fView);
	for (auto _ : state) {
		state.PauseTiming();
		board.fView->NewGame(LEVEL_CUSTOM, size, size, 1);
		int32 mineX = 0;
		int32 mineY = 0;
		for (int32 x = 0; x < size; x++) {
			for (int32 y = 0; y < size; y++) {
				if (probe.Field(x, y) == -1) {
					mineX = x;
					mineY = y;
				}
			}
		}
		int32 startX = mineX < size / 2 ? size - 1 : 0;
		int32 startY = mineY < size / 2 ? size - 1 : 0;
		state.ResumeTiming();

		board.fView->Uncover(startX, startY);
		if (!probe.GameOver() || probe.Covered() != 1)
			state.SkipWithError("the flood did not open the board");
	}
	state.SetItemsProcessed(state.iterations() * (int64_t(size) * size - 1));
}
BENCHMARK(BM_FloodWholeBoard)->Arg(999)->Unit(benchmark::kMillisecond);

// A bare fill of the same grid from the same corner: states only, no drawing, no rules.
void
BM_BfsBaseline(benchmark::State& state)
{
	int32 size = int32(state.range(0));
	std::vector<std::unique_ptr<int8[]>> columns;
	for (int32 x = 0; x < size; x++)
		columns.emplace_back(new int8[size]());
	std::vector<uint32> pending;
	for (auto _ : state) {
		state.PauseTiming();
		for (auto& column : columns)
			std::fill(column.get(), column.get() + size, int8(0));
		state.ResumeTiming();

		pending.clear();
		columns[0][0] = 1;
		pending.push_back(0);
		int32 filled = 0;
		while (!pending.empty()) {
			uint32 cell = pending.back();
			pending.pop_back();
			filled++;
			int32 cx = int32(cell / uint32(size));
			int32 cy = int32(cell % uint32(size));
			for (int32 nx = cx - 1; nx <= cx + 1; nx++) {
				if (nx < 0 || nx >= size)
					continue;
				int8* column = columns[nx].get();
				for (int32 ny = cy - 1; ny <= cy + 1; ny++) {
					if (ny < 0 || ny >= size || column[ny] != 0)
						continue;
					column[ny] = 1;
					pending.push_back(uint32(nx) * uint32(size) + uint32(ny));
				}
			}
		}
		benchmark::DoNotOptimize(filled);
	}
	state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_BfsBaseline)->Arg(999)->Unit(benchmark::kMillisecond);

// A full redraw the way the window makes it: invalidate, then the update.
void
Redraw(benchmark::State& state, Board& board)
{
	for (auto _ : state) {
		board.fView->Invalidate();
		board.fWindow->UpdateIfNeeded();
	}
}

void
BM_DrawExpert(benchmark::State& state)
{
	Board board(30, 16);
	board.fView->NewGame(LEVEL_EXPERT, 30, 16, 99);
	Redraw(state, board);
}
BENCHMARK(BM_DrawExpert)->Unit(benchmark::kMicrosecond);

// A board larger than the 1920 x 1080 screen is drawn through its viewport only.
void
BM_DrawViewport(benchmark::State& state)
{
	int32 size = int32(state.range(0));
	Board board(size, size);
	board.fView->NewGame(LEVEL_CUSTOM, size, size, size * size / 8);
	Redraw(state, board);
}
BENCHMARK(BM_DrawViewport)->Arg(100)->Arg(999)->Unit(benchmark::kMicrosecond);

// What a clock tick draws: the time counter's three digits.
void
BM_DrawTimeCounter(benchmark::State& state)
{
	Board board(8, 8);
	board.fView->NewGame(LEVEL_BEGINNER, 8, 8, 10);
	DigitView* counter = board.fView->TimeCounter();
	for (auto _ : state) {
		counter->fValue = (counter->fValue + 1) % 1000;
		counter->DrawValue();
	}
}
BENCHMARK(BM_DrawTimeCounter)->Unit(benchmark::kMicrosecond);

} // namespace

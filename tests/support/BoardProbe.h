// BoardProbe: test access to MineView's board, for hand-made boards and for reading state.
#pragma once

#include <DigitView.h>
#include <GameDefs.h>
#include <MineView.h>
#include <Window.h>

#include <string>
#include <vector>

// Boards are written as rows, top to bottom, one character a cell:
//   set up:  '.' covered, '*' covered mine, 'f' flag without a mine, 'F' flag on a mine,
//            'o' uncovered (never a mine)
//   look:    '#' covered, 'F' flagged, 'W' wrong flag, '0'-'8' uncovered count,
//            '*' uncovered mine, 'X' exploded mine
struct BoardProbe {
	explicit BoardProbe(MineView* view) : fView(view) {}

	int8** MineField() const { return fView->fMineField; }
	int8** CellState() const { return fView->fCellState; }
	int8 Field(int32 x, int32 y) const { return fView->fMineField[x][y]; }
	int8 State(int32 x, int32 y) const { return fView->fCellState[x][y]; }
	int32 Mines() const { return fView->fMines; }
	int32 Width() const { return fView->fWidth; }
	int32 Height() const { return fView->fHeight; }
	int32 Covered() const { return fView->fCovered; }
	int32 Level() const { return fView->fLevel; }
	bool GameOver() const { return fView->fGameOver; }
	bool ClockRunning() const { return fView->fClockRunning; }
	thread_id ClockThread() const { return fView->fClockThread; }
	int32 MineCount() const { return fView->fMineCounter->fValue; }
	int32 Time() const { return fView->fTimeCounter->fValue; }

	BPicture* FaceNormal() const { return fView->fFaceNormal; }
	BPicture* FacePressed() const { return fView->fFacePressed; }
	BPicture* FaceSurprised() const { return fView->fFaceSurprised; }
	BPicture* FaceWin() const { return fView->fFaceWin; }
	BPicture* FaceLoss() const { return fView->fFaceLoss; }
	BPictureButton* FaceButton() const { return fView->fFaceButton; }

	// The fourteen cell bitmaps in storage order.
	std::vector<const BBitmap*> CellBitmaps() const
	{
		std::vector<const BBitmap*> bitmaps = {fView->fCoveredBitmap, fView->fFlagBitmap,
											   fView->fMineBitmap, fView->fExplodedBitmap,
											   fView->fWrongFlagBitmap};
		for (const BBitmap* number : fView->fNumberBitmaps)
			bitmaps.push_back(number);
		return bitmaps;
	}

	// Starts a game of the rows' size at `level` (the window locked by the caller or not),
	// then replaces its mines and states by the rows; counts, fMines, fCovered and the mine
	// counter follow, and the view is redrawn.
	void Setup(int32 level, const std::vector<std::string>& rows)
	{
		int32 height = int32(rows.size());
		int32 width = int32(rows[0].size());
		fView->NewGame(level, width, height, 1);
		fView->Window()->Lock();
		int32 mines = 0;
		int32 flags = 0;
		int32 uncovered = 0;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				char c = rows[y][x];
				bool mine = c == '*' || c == 'F';
				fView->fMineField[x][y] = mine ? -1 : 0;
				fView->fCellState[x][y] = c == 'f' || c == 'F' ? CELL_FLAGGED
										  : c == 'o'           ? CELL_UNCOVERED
															   : CELL_COVERED;
				mines += mine;
				flags += c == 'f' || c == 'F';
				uncovered += c == 'o';
			}
		}
		for (int32 x = 0; x < width; x++) {
			for (int32 y = 0; y < height; y++) {
				if (fView->fMineField[x][y] != 0)
					continue;
				int8 count = 0;
				for (int32 nx = x - 1; nx <= x + 1; nx++) {
					for (int32 ny = y - 1; ny <= y + 1; ny++) {
						if (nx >= 0 && nx < width && ny >= 0 && ny < height &&
							fView->fMineField[nx][ny] == -1)
							count++;
					}
				}
				fView->fMineField[x][y] = count;
			}
		}
		fView->fMines = mines;
		fView->fCovered = width * height - uncovered;
		fView->fMineCounter->fValue = mines - flags;
		fView->fMineCounter->DrawValue();
		fView->Invalidate();
		fView->Window()->Unlock();
	}

	// What each cell shows, in the look notation above.
	std::vector<std::string> Look() const
	{
		std::vector<std::string> rows(size_t(Height()), std::string(size_t(Width()), '?'));
		for (int32 y = 0; y < Height(); y++) {
			for (int32 x = 0; x < Width(); x++) {
				int8 field = Field(x, y);
				char& c = rows[y][x];
				switch (State(x, y)) {
				case CELL_COVERED:
					c = '#';
					break;
				case CELL_FLAGGED:
					c = 'F';
					break;
				case CELL_WRONG_FLAG:
					c = 'W';
					break;
				case CELL_UNCOVERED:
					c = field < 0 ? '*' : char('0' + field);
					break;
				case CELL_EXPLODED:
					c = 'X';
					break;
				}
			}
		}
		return rows;
	}

	// Placement alone, on cleared grids of the current size, with `mines` mines and the
	// generator as the caller seeded it.
	void PlaceMines(int32 mines)
	{
		for (int32 x = 0; x < Width(); x++) {
			for (int32 y = 0; y < Height(); y++) {
				fView->fMineField[x][y] = 0;
				fView->fCellState[x][y] = CELL_COVERED;
			}
		}
		fView->fMines = mines;
		fView->_PlaceMines();
	}

	MineView* fView;
};

// MineView: the board view, holding the minefield, its rules, the clock and its drawing.
#pragma once

#include <OS.h>
#include <View.h>

class BBitmap;
class BPicture;
class BPictureButton;
class DigitView;

// A cell is 16 x 16 pixels; cell (0, 0) has its top-left pixel at (12, 55), inside the
// 3-pixel board frame below the counter panel.
const int32 kCellSize = 16;
const int32 kBoardLeft = 12;
const int32 kBoardTop = 55;

class MineView : public BView {
public:
	MineView(BRect frame, const char* name);
	virtual ~MineView();

	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;

	// Rules (game/Rules.cpp). Cells passed in must lie on the board.
	void NewGame(int32 level, int32 width, int32 height, int32 mines);
	void Uncover(int32 x, int32 y);
	void ToggleFlag(int32 x, int32 y);
	void UncoverAround(int32 x, int32 y);
	void Win();
	void Lose();

	// The "Timer" thread (game/Clock.cpp); `data` is the time counter.
	void StartClock();
	void StopClock();
	static int32 TimerLoop(void* data);

	void DrawCell(int32 column, int32 row);
	void DrawBevel(BRect rect, int32 topLeftGray, int32 cornerGray, int32 bottomRightGray,
				   int32 thickness);
	void ShowFace(BPicture* face);

	DigitView* MineCounter() const { return fMineCounter; }
	DigitView* TimeCounter() const { return fTimeCounter; }

private:
	// Test code reaches the board through this (tests/support/BoardProbe.h).
	friend struct BoardProbe;

	void _PlaceMines();
	void _FreeGrids();
	BPicture* _RecordFace(const BBitmap* face, bool raised);
	bool _HitTest(BPoint where, int32* x, int32* y) const;

	// Columns left to right and rows top to bottom, edges included; empty when left > right.
	struct CellRange {
		int32 left;
		int32 top;
		int32 right;
		int32 bottom;
		bool Contains(int32 x, int32 y) const
		{
			return x >= left && x <= right && y >= top && y <= bottom;
		}
	};
	// The cells some part of which can show now (the clipping region's, on the board): a
	// cell outside them is drawn to no effect, so a flood skips it at the cost of one test.
	CellRange _ShownCells() const;
	void _ShowPressed(uint32 pressButtons, int32 x, int32 y, bool pressed);
	void _TrackTouch(int32 x, int32 y);

	int32 fMines;
	int32 fHeight;
	int32 fWidth;
	int32 fCovered;
	int32 fLevel;
	bool fGameOver;
	DigitView* fMineCounter;
	DigitView* fTimeCounter;
	BPicture* fFaceNormal;
	BPicture* fFacePressed;
	BPicture* fFaceSurprised;
	BPicture* fFaceWin;
	BPicture* fFaceLoss;
	BPictureButton* fFaceButton;
	BBitmap* fCoveredBitmap;
	BBitmap* fFlagBitmap;
	BBitmap* fMineBitmap;
	BBitmap* fExplodedBitmap;
	BBitmap* fWrongFlagBitmap;
	BBitmap* fNumberBitmaps[9];
	int8** fMineField;
	int8** fCellState;
	bool fClockRunning;
	thread_id fClockThread;
};

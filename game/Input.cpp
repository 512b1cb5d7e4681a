// MineView's mouse input: a press on the board followed to its release.
#include "MineView.h"

#include "GameDefs.h"

#include <Window.h>

bool
MineView::_HitTest(BPoint where, int32* x, int32* y) const
{
	int32 dx = int32(where.x - kBoardLeft);
	int32 dy = int32(where.y - kBoardTop);
	if (dx < 0 || dy < 0)
		return false;
	*x = dx / kCellSize;
	*y = dy / kCellSize;
	return *x < fWidth && *y < fHeight;
}

// The primary button presses a covered cell, the secondary a covered or flagged one; any
// other combination presses the covered neighbours of an uncovered cell (the chord).
void
MineView::_ShowPressed(uint32 pressButtons, int32 x, int32 y, bool pressed)
{
	auto show = [&](int32 cx, int32 cy) {
		if (pressed) {
			float left = kBoardLeft + kCellSize * cx;
			float top = kBoardTop + kCellSize * cy;
			DrawBevel(BRect(left, top, left + kCellSize - 1, top + kCellSize - 1), 150, 200, 255,
					  2);
		} else
			DrawCell(cx, cy);
	};

	int8 state = fCellState[x][y];
	if (pressButtons == B_PRIMARY_MOUSE_BUTTON || pressButtons == B_SECONDARY_MOUSE_BUTTON) {
		if (!pressed)
			DrawCell(x, y);
		else if (state == CELL_COVERED ||
				 (pressButtons == B_SECONDARY_MOUSE_BUTTON && state == CELL_FLAGGED))
			show(x, y);
		return;
	}

	if (state != CELL_UNCOVERED)
		return;
	for (int32 nx = x - 1; nx <= x + 1; nx++) {
		for (int32 ny = y - 1; ny <= y + 1; ny++) {
			if (nx >= 0 && nx < fWidth && ny >= 0 && ny < fHeight &&
				fCellState[nx][ny] == CELL_COVERED)
				show(nx, ny);
		}
	}
}

// The whole press runs here with the window locked: the pointer is polled every 20 ms, and
// menu commands and clock ticks wait for the release.
void
MineView::MouseDown(BPoint where)
{
	if (fGameOver)
		return;
	int32 x;
	int32 y;
	if (!_HitTest(where, &x, &y))
		return;
	bool onBoard = true;
	// The window's thread stays here until the release: the face is drawn now, not when
	// its queue drains.
	ShowFace(fFaceSurprised);
	Window()->UpdateIfNeeded();

	// The buttons of the first query choose the action, with one exception: a hand's
	// left+right chord is two presses 5 to 50 ms apart, so a button pressed while the
	// first is held, before any is let go, joins the press.
	BPoint point;
	uint32 buttons;
	GetMouse(&point, &buttons, true);
	uint32 pressButtons = buttons;
	bool letGo = false;
	auto query = [&] {
		GetMouse(&point, &buttons, true);
		if ((buttons & pressButtons) != pressButtons)
			letGo = true;
		else if (!letGo)
			pressButtons |= buttons;
	};

	while (buttons != 0) {
		onBoard = _HitTest(point, &x, &y);
		if (!onBoard) {
			snooze(20000);
			query();
			continue;
		}
		uint32 shown = pressButtons;
		_ShowPressed(shown, x, y, true);
		float left = kBoardLeft + kCellSize * x;
		float top = kBoardTop + kCellSize * y;
		BRect cell(left, top, left + kCellSize - 1, top + kCellSize - 1);
		while (cell.Contains(point) && buttons != 0 && pressButtons == shown) {
			snooze(20000);
			query();
			// A move within the cell changes nothing: a press or release queued behind it
			// is taken now rather than a poll later.
			if (cell.Contains(point) && buttons != 0 && pressButtons == shown)
				query();
		}
		_ShowPressed(shown, x, y, false);
	}

	ShowFace(fFaceNormal);
	if (!onBoard)
		return;

	StartClock();
	if (pressButtons == B_PRIMARY_MOUSE_BUTTON)
		Uncover(x, y);
	else if (pressButtons == B_SECONDARY_MOUSE_BUTTON)
		ToggleFlag(x, y);
	else
		UncoverAround(x, y);
}

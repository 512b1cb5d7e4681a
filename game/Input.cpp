// MineView's mouse input: a press on the board followed to its release.
#include "MineView.h"

#include "GameDefs.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

namespace {

// The pointer is polled this often while a press is held.
const bigtime_t kPoll = 20000;
// A finger held this long on a covered or flagged cell flags it or takes the flag away; a
// shorter touch is a tap. A tap is well under it, and it is short enough not to feel slow.
const bigtime_t kTouchHold = 400000;
// The vibration that says so, felt under a finger that hides the cell.
const bigtime_t kTouchBuzz = 30000;

} // namespace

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

	bool touch = false;
	if (BMessage* message = Window()->CurrentMessage())
		message->FindBool("be:touch", &touch);
	if (touch) {
		_TrackTouch(x, y);
		return;
	}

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
			snooze(kPoll);
			query();
			continue;
		}
		uint32 shown = pressButtons;
		_ShowPressed(shown, x, y, true);
		float left = kBoardLeft + kCellSize * x;
		float top = kBoardTop + kCellSize * y;
		BRect cell(left, top, left + kCellSize - 1, top + kCellSize - 1);
		while (cell.Contains(point) && buttons != 0 && pressButtons == shown) {
			snooze(kPoll);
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
	// A win or a loss has the whole board redrawn: drawn in this handling, it reaches the
	// screen in the frame that shows the cells the release uncovered, not one frame later.
	Window()->UpdateIfNeeded();
}

// A finger has one button and hides what it presses: a tap uncovers a covered cell and clears
// around an uncovered number whose flags are all set (the chord); held still on a covered or
// flagged cell for kTouchHold it flags the cell or takes the flag away at once, with a short
// vibration, and lifting it then does nothing more. While it is down the cell under it, or a
// number's covered neighbours, look pressed, following it as they follow the pointer; a
// finger lifted off the board, or taken back by the browser, does nothing. Any mouse button pressed
// meanwhile only keeps the press going until every one is let go.
void
MineView::_TrackTouch(int32 x, int32 y)
{
	BPoint point;
	uint32 buttons;
	GetMouse(&point, &buttons, true);
	bool onBoard = true;
	bigtime_t heldSince = system_time();
	while (buttons != 0) {
		int32 cx;
		int32 cy;
		if (!_HitTest(point, &cx, &cy)) {
			onBoard = false;
			snooze(kPoll);
			GetMouse(&point, &buttons, true);
			continue;
		}
		// On another cell, or back on the board, the hold starts again.
		if (!onBoard || cx != x || cy != y)
			heldSince = system_time();
		onBoard = true;
		x = cx;
		y = cy;
		// The look of the secondary button on a covered or flagged cell, of the chord on a
		// number.
		bool number = fCellState[x][y] == CELL_UNCOVERED;
		uint32 look = number ? B_TERTIARY_MOUSE_BUTTON : B_SECONDARY_MOUSE_BUTTON;
		_ShowPressed(look, x, y, true);
		float left = kBoardLeft + kCellSize * x;
		float top = kBoardTop + kCellSize * y;
		BRect cell(left, top, left + kCellSize - 1, top + kCellSize - 1);
		while (cell.Contains(point) && buttons != 0) {
			if (!number && system_time() - heldSince >= kTouchHold) {
				_ShowPressed(look, x, y, false);
				StartClock();
				ToggleFlag(x, y);
				vibrate(kTouchBuzz);
				Window()->UpdateIfNeeded();
				while (buttons != 0) {
					snooze(kPoll);
					GetMouse(&point, &buttons, true);
				}
				ShowFace(fFaceNormal);
				return;
			}
			snooze(kPoll);
			GetMouse(&point, &buttons, true);
		}
		_ShowPressed(look, x, y, false);
	}

	// A finger is lifted where it is, unlike a mouse released a poll after its last move: the
	// lift's own position decides, and a touch the browser takes back (lifted nowhere) does
	// nothing.
	ShowFace(fFaceNormal);
	if (!onBoard || !_HitTest(point, &x, &y))
		return;
	StartClock();
	if (fCellState[x][y] == CELL_UNCOVERED)
		UncoverAround(x, y);
	else
		Uncover(x, y);
	Window()->UpdateIfNeeded();
}

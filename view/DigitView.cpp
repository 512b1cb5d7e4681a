// DigitView: frame and digit drawing of the seven-segment counter.
#include "DigitView.h"

#include "DigitTables.h"

DigitView::DigitView(BRect frame, const char* name, uint32 resizingMode, int32 value)
	: BView(frame, name, resizingMode, B_WILL_DRAW), fValue(value)
{
	SetViewColor(0, 0, 0);
}

DigitView::~DigitView() {}

void
DigitView::Draw(BRect /*updateRect*/)
{
	BRect b = Bounds();

	SetHighColor(150, 150, 150);
	StrokeLine(BPoint(0, 0), BPoint(b.right - 1, 0));
	StrokeLine(BPoint(0, 1), BPoint(0, b.bottom - 1));
	SetHighColor(200, 200, 200);
	StrokeLine(BPoint(b.right, 0), BPoint(b.right, 0));
	StrokeLine(BPoint(0, b.bottom), BPoint(0, b.bottom));
	SetHighColor(255, 255, 255);
	StrokeLine(BPoint(1, b.bottom), BPoint(b.right, b.bottom));
	StrokeLine(BPoint(b.right, 1), BPoint(b.right, b.bottom - 1));

	DrawValue();
}

void
DigitView::DrawValue()
{
	// Three digits cannot hold more: a larger count (a custom board with over 999 mines)
	// shows 999 until it comes down. Negative values fall through to "000".
	int32 value = fValue > 999 ? 999 : fValue;
	DrawDigit(value / 100, 2, 2);
	DrawDigit((value / 10) % 10, 15, 2);
	DrawDigit(value % 10, 28, 2);
}

void
DigitView::DrawDigit(int32 digit, int32 x, int32 y)
{
	if (digit < 0)
		digit = 0;
	if (digit > 9)
		digit = 9;

	for (int32 segment = 0; segment < 7; segment++) {
		SetHighColor(kDigitLevels[digit][segment], 0, 0);
		for (const SegmentLine& line : kSegmentLines[segment])
			StrokeLine(BPoint(x + line.x0, y + line.y0), BPoint(x + line.x1, y + line.y1));
	}
}

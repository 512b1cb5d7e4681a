// MineView: construction, destruction and drawing of the board view.
#include "MineView.h"

#include "CellImages.h"
#include "DigitView.h"
#include "GameDefs.h"

#include <Bitmap.h>
#include <Picture.h>
#include <Region.h>

#include <algorithm>
#include <cmath>

// Builds the board view and paints it from two grids indexed column first, one holding cell
// contents and one holding cell states. The constructor turns the image tables into bitmaps that
// live as long as the view, and DrawCell picks one of them for each cell. Draw lays out the frames
// from the current bounds, then repaints just the cells near the update rectangle. _ShownCells
// does similar pixel-to-cell arithmetic on the clipping region, so both depend on the same board
// origin and cell size.
MineView::MineView(BRect frame, const char* name)
	: BView(frame, name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE), fMines(0),
	  fHeight(0), fWidth(0), fCovered(0), fLevel(0), fGameOver(true), fMineCounter(nullptr),
	  fTimeCounter(nullptr), fFaceNormal(nullptr), fFacePressed(nullptr), fFaceSurprised(nullptr),
	  fFaceWin(nullptr), fFaceLoss(nullptr), fFaceButton(nullptr), fMineField(nullptr),
	  fCellState(nullptr), fClockRunning(false), fClockThread(-1)
{
	// With a transparent view color the background is not erased before Draw, so whatever Draw
	// leaves unpainted keeps its old pixels.
	SetViewColor(B_TRANSPARENT_32_BIT);

	fMineCounter =
		new DigitView(BRect(16, 15, 56, 39), "MineCount", B_FOLLOW_LEFT | B_FOLLOW_TOP, fMines);
	AddChild(fMineCounter);

	// The time counter keeps 18 pixels to the right edge as the view is resized.
	float right = frame.right;
	fTimeCounter = new DigitView(BRect(right - 58, 15, right - 18, 39), "Time",
								 B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
	AddChild(fTimeCounter);

	// The slots must follow the order of kCellImages, and none may stay empty, because the loop
	// below stores through each pointer.
	BBitmap** images[kCellImageCount] = {&fCoveredBitmap, &fFlagBitmap, &fMineBitmap,
										 &fExplodedBitmap, &fWrongFlagBitmap};
	for (int32 i = 0; i < 9; i++)
		images[kNumberImages + i] = &fNumberBitmaps[i];
	for (int32 i = 0; i < kCellImageCount; i++) {
		BBitmap* bitmap = new BBitmap(BRect(0, 0, 15, 15), B_CMAP8, false);
		bitmap->SetBits(kCellImages[i], kCellImageSize, 0, B_CMAP8);
		*images[i] = bitmap;
	}
}

// The two counters are not deleted here: as child views they go with the BView base. Deleting a
// face that is still null does nothing.
MineView::~MineView()
{
	// No lock here: the window is going away, and the clock only waits for it.
	if (fClockRunning)
		kill_thread(fClockThread);

	delete fFaceNormal;
	delete fFacePressed;
	delete fFaceSurprised;
	delete fFaceWin;
	delete fFaceLoss;

	delete fCoveredBitmap;
	delete fFlagBitmap;
	delete fMineBitmap;
	delete fExplodedBitmap;
	delete fWrongFlagBitmap;
	for (BBitmap* bitmap : fNumberBitmaps)
		delete bitmap;

	_FreeGrids();
}

void
MineView::Draw(BRect updateRect)
{
	BRect b = Bounds();

	DrawBevel(b, 255, 200, 150, 3);

	BRect r = b.InsetByCopy(3, 3);
	SetHighColor(200, 200, 200);
	for (int32 i = 0; i < 6; i++) {
		StrokeRect(r);
		r.InsetBy(1, 1);
	}

	// The six rings leave r 9 pixels inside the view. The panel takes rows 9 to 45, this gap 46 to
	// 51, and the board frame starts at 52, so its 3 pixels end just before kBoardTop, 55.
	FillRect(BRect(r.left, r.top + 37, r.right, r.top + 42));
	DrawBevel(BRect(r.left, r.top, r.right, r.top + 36), 150, 200, 255, 2);
	SetHighColor(200, 200, 200);
	FillRect(BRect(r.left + 2, r.top + 2, r.right - 2, r.top + 34));
	DrawBevel(BRect(r.left, r.top + 43, r.right, r.bottom), 150, 200, 255, 3);

	// Only the cells that meet the update rectangle: a large board is mostly off screen.
	int32 firstColumn = int32(std::trunc((updateRect.left - kBoardLeft) / float(kCellSize)));
	int32 lastColumn = int32(std::trunc((updateRect.right - kBoardLeft) / float(kCellSize)));
	int32 firstRow = int32(std::trunc((updateRect.top - kBoardTop) / float(kCellSize)));
	int32 lastRow = int32(std::trunc((updateRect.bottom - kBoardTop) / float(kCellSize)));
	if (firstColumn < 0)
		firstColumn = 0;
	// Before a game sets the size, fWidth is 0, so the last column becomes -1 and the loops never
	// touch the null grids.
	if (lastColumn >= fWidth)
		lastColumn = fWidth - 1;
	if (firstRow < 0)
		firstRow = 0;
	if (lastRow >= fHeight)
		lastRow = fHeight - 1;
	for (int32 column = firstColumn; column <= lastColumn; column++) {
		for (int32 row = firstRow; row <= lastRow; row++)
			DrawCell(column, row);
	}
}

void
MineView::DrawCell(int32 column, int32 row)
{
	VERIFY(column >= 0 && column < fWidth && row >= 0 && row < fHeight);

	const BBitmap* bitmap = nullptr;
	int8 count = fMineField[column][row];
	switch (fCellState[column][row]) {
	case CELL_COVERED:
		bitmap = fCoveredBitmap;
		break;
	case CELL_FLAGGED:
		bitmap = fFlagBitmap;
		break;
	case CELL_WRONG_FLAG:
		bitmap = fWrongFlagBitmap;
		break;
	case CELL_UNCOVERED:
		// A negative count is a mine; 0 to 8 index the nine number bitmaps, so a larger count must
		// stop here.
		VERIFY(count <= 8);
		bitmap = count < 0 ? fMineBitmap : fNumberBitmaps[count];
		break;
	case CELL_EXPLODED:
		bitmap = fExplodedBitmap;
		break;
	}
	VERIFY(bitmap != nullptr);
	DrawBitmap(bitmap, BPoint(kBoardLeft + kCellSize * column, kBoardTop + kCellSize * row));
}

MineView::CellRange
MineView::_ShownCells() const
{
	CellRange shown{0, 0, -1, -1};
	BRegion clip;
	GetClippingRegion(&clip);
	for (int32 i = 0; i < clip.CountRects(); i++) {
		clipping_rect r = clip.RectAtInt(i);
		// Dropped before dividing, since integer division rounds toward zero: a right edge of 5
		// would give (5 - 12) / 16 = 0 and wrongly claim column 0.
		if (r.right < kBoardLeft || r.bottom < kBoardTop)
			continue;
		CellRange part{std::max(r.left - kBoardLeft, 0) / kCellSize,
					   std::max(r.top - kBoardTop, 0) / kCellSize,
					   std::min((r.right - kBoardLeft) / kCellSize, fWidth - 1),
					   std::min((r.bottom - kBoardTop) / kCellSize, fHeight - 1)};
		if (part.left > part.right || part.top > part.bottom)
			continue;
		if (shown.left > shown.right)
			shown = part;
		else {
			// The result is the bounding box of the parts, so it can include cells that lie
			// between separate clipping rectangles.
			shown = {std::min(shown.left, part.left), std::min(shown.top, part.top),
					 std::max(shown.right, part.right), std::max(shown.bottom, part.bottom)};
		}
	}
	return shown;
}

void
MineView::DrawBevel(BRect rect, int32 topLeftGray, int32 cornerGray, int32 bottomRightGray,
					int32 thickness)
{
	rgb_color a = make_color(uint8(topLeftGray), uint8(topLeftGray), uint8(topLeftGray));
	rgb_color b = make_color(uint8(cornerGray), uint8(cornerGray), uint8(cornerGray));
	rgb_color c =
		make_color(uint8(bottomRightGray), uint8(bottomRightGray), uint8(bottomRightGray));

	// Each ring adds six lines, and the array must be opened with room for them all.
	BeginLineArray(6 * thickness);
	for (int32 i = 0; i < thickness; i++) {
		float l = rect.left;
		float t = rect.top;
		float r = rect.right;
		float bottom = rect.bottom;
		AddLine(BPoint(l, t), BPoint(r - 1, t), a);
		AddLine(BPoint(l, t), BPoint(l, bottom - 1), a);
		// The top-right and bottom-left corners are single points in the middle gray, where the
		// light and dark edges meet.
		AddLine(BPoint(r, t), BPoint(r, t), b);
		AddLine(BPoint(l, bottom), BPoint(l, bottom), b);
		AddLine(BPoint(r, t + 1), BPoint(r, bottom), c);
		AddLine(BPoint(l + 1, bottom), BPoint(r, bottom), c);
		rect.InsetBy(1, 1);
	}
	EndLineArray();
}

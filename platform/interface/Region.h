// BRegion: a set of pixels kept as rectangles that do not overlap, such as what a view may draw.
#pragma once

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <vector>

// A rectangle of whole pixels, edges included.
struct clipping_rect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;
};

class BRegion {
public:
	BRegion() = default;
	explicit BRegion(BRect rect) { Set(rect); }

	// The smallest rectangle holding the region; invalid when it is empty.
	BRect Frame() const;
	int32 CountRects() const { return int32(fRects.size()); }
	// The rectangles, which never overlap, in no particular order.
	BRect RectAt(int32 index) const;
	clipping_rect RectAtInt(int32 index) const;

	bool Contains(BPoint point) const;
	bool Intersects(BRect rect) const;

	void MakeEmpty();
	void Set(BRect rect);
	// Adds the pixels of `rect` that the region does not hold yet.
	void Include(BRect rect);
	void Include(clipping_rect rect);

private:
	std::vector<clipping_rect> fRects;
	clipping_rect fFrame{0, 0, -1, -1};
};

// BRect: a rectangle whose right column and bottom row belong to it.
#pragma once

#include <Point.h>
#include <SupportDefs.h>

#include <algorithm>
#include <cmath>

// Stores four edges that all belong to the rectangle, which is why widths come out one less than
// the columns covered. Nothing forces the edges into order: an invalid rectangle stands for an
// empty one, and the intersection and union rely on that. Methods ending in Copy change a copy
// through their in-place twin.
class BRect {
public:
	float left = 0;
	float top = 0;
	// Right of left by -1, so a default rectangle is invalid, not one pixel at the origin.
	float right = -1;
	float bottom = -1;

	constexpr BRect() = default;
	constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	// Equal edges are valid: that is a single column or row.
	bool IsValid() const { return left <= right && top <= bottom; }
	// The distance between the edges: 10 to 19 gives 9, though ten columns are covered.
	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Rounds a fraction up, 9.2 to 10, but does not add the extra column.
	int32 IntegerWidth() const { return int32(std::ceil(right - left)); }
	int32 IntegerHeight() const { return int32(std::ceil(bottom - top)); }
	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }

	bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	bool Contains(const BRect& r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
	bool Intersects(const BRect& r) const
	{
		return IsValid() && r.IsValid() && std::max(left, r.left) <= std::min(right, r.right) &&
			   std::max(top, r.top) <= std::min(bottom, r.bottom);
	}

	// Intersection.
	BRect operator&(const BRect& r) const
	{
		// Rectangles that do not meet give an invalid result: 0 to 9 and 20 to 29 give left 20,
		// right 9.
		return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
					 std::min(bottom, r.bottom));
	}
	// Union, the smallest rectangle holding both.
	BRect operator|(const BRect& r) const
	{
		// An invalid side adds nothing, so a union can be built up starting from BRect().
		if (!IsValid())
			return r;
		if (!r.IsValid())
			return *this;
		return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
					 std::max(bottom, r.bottom));
	}
	bool operator==(const BRect& r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool operator!=(const BRect& r) const { return !(*this == r); }

	// Negative values grow the rectangle. Too large an inset makes it invalid: 0 to 9 inset by 5
	// becomes 5 to 4.
	BRect& InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	BRect InsetByCopy(float dx, float dy) const
	{
		BRect r = *this;
		return r.InsetBy(dx, dy);
	}
	BRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	BRect& OffsetBy(BPoint p) { return OffsetBy(p.x, p.y); }
	BRect OffsetByCopy(float dx, float dy) const
	{
		BRect r = *this;
		return r.OffsetBy(dx, dy);
	}
	BRect OffsetByCopy(BPoint p) const { return OffsetByCopy(p.x, p.y); }
	// Moves by the difference, so the size is kept: 10 to 19 moved to 0 becomes 0 to 9.
	BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
	BRect OffsetToCopy(float x, float y) const
	{
		BRect r = *this;
		return r.OffsetTo(x, y);
	}
	BRect OffsetToCopy(BPoint p) const { return OffsetToCopy(p.x, p.y); }
};

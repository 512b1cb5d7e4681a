// BRegion: rectangles that do not overlap, their frame, and the tests against them.
#include <Region.h>

#include <algorithm>
#include <cmath>

namespace {

// Keeps a set of pixels as separate rectangles plus one frame around them all. Float rectangles
// are floored to whole pixels, then Include cuts away what is already held and stores only the
// remaining pieces. Since edges are inclusive, a rectangle is empty only when an edge passes its
// opposite.
bool
empty(const clipping_rect& r)
{
	return r.left > r.right || r.top > r.bottom;
}

// Float edges to whole pixels as drawing takes them (rounded down), far values pinned.
clipping_rect
to_pixels(BRect rect)
{
	// Floor takes -0.5 to -1, where a plain cast would give 0. The clamp comes before the cast
	// because converting a float beyond the int32 range is undefined.
	auto pin = [](float v) { return int32(std::clamp(std::floor(v), -1e9f, 1e9f)); };
	return {pin(rect.left), pin(rect.top), pin(rect.right), pin(rect.bottom)};
}

} // namespace

BRect
BRegion::Frame() const
{
	if (empty(fFrame))
		return BRect();
	return BRect(float(fFrame.left), float(fFrame.top), float(fFrame.right), float(fFrame.bottom));
}

BRect
BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= CountRects())
		return BRect();
	const clipping_rect& r = fRects[size_t(index)];
	return BRect(float(r.left), float(r.top), float(r.right), float(r.bottom));
}

clipping_rect
BRegion::RectAtInt(int32 index) const
{
	if (index < 0 || index >= CountRects())
		return {0, 0, -1, -1};
	return fRects[size_t(index)];
}

bool
BRegion::Contains(BPoint point) const
{
	int32 x = int32(std::floor(point.x));
	int32 y = int32(std::floor(point.y));
	for (const clipping_rect& r : fRects) {
		if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
			return true;
	}
	return false;
}

bool
BRegion::Intersects(BRect rect) const
{
	if (!rect.IsValid())
		return false;
	clipping_rect p = to_pixels(rect);
	for (const clipping_rect& r : fRects) {
		if (std::max(p.left, r.left) <= std::min(p.right, r.right) &&
			std::max(p.top, r.top) <= std::min(p.bottom, r.bottom))
			return true;
	}
	return false;
}

void
BRegion::MakeEmpty()
{
	fRects.clear();
	fFrame = {0, 0, -1, -1};
}

void
BRegion::Set(BRect rect)
{
	// Also resets the frame, so that Include takes the new rectangle's frame alone.
	MakeEmpty();
	Include(rect);
}

void
BRegion::Include(BRect rect)
{
	if (rect.IsValid())
		Include(to_pixels(rect));
}

void
BRegion::Include(clipping_rect rect)
{
	if (empty(rect))
		return;
	// The new rectangle less every one already held, piece by piece.
	std::vector<clipping_rect> pieces{rect};
	for (const clipping_rect& held : fRects) {
		std::vector<clipping_rect> next;
		for (const clipping_rect& a : pieces) {
			// The overlap of the piece with the held rectangle; when empty, the piece passes on
			// whole.
			clipping_rect i{std::max(a.left, held.left), std::max(a.top, held.top),
							std::min(a.right, held.right), std::min(a.bottom, held.bottom)};
			if (empty(i)) {
				next.push_back(a);
				continue;
			}
			// Up to four strips remain: full-width ones above and below, then left and right ones
			// only as tall as the overlap, so corners are not added twice. Cutting 3,3,5,5 out of
			// 0,0,9,9 leaves 0,0,9,2 then 0,6,9,9 then 0,3,2,5 and 6,3,9,5.
			if (a.top < i.top)
				next.push_back({a.left, a.top, a.right, i.top - 1});
			if (i.bottom < a.bottom)
				next.push_back({a.left, i.bottom + 1, a.right, a.bottom});
			if (a.left < i.left)
				next.push_back({a.left, i.top, i.left - 1, i.bottom});
			if (i.right < a.right)
				next.push_back({i.right + 1, i.top, a.right, i.bottom});
		}
		pieces.swap(next);
		// Everything was held already, so the frame needs no change either.
		if (pieces.empty())
			return;
	}
	for (const clipping_rect& piece : pieces)
		fRects.push_back(piece);
	// The whole rectangle can be used instead of the pieces: the parts cut away lie in held
	// rectangles, which the frame already encloses.
	fFrame = empty(fFrame)
				 ? rect
				 : clipping_rect{std::min(fFrame.left, rect.left), std::min(fFrame.top, rect.top),
								 std::max(fFrame.right, rect.right),
								 std::max(fFrame.bottom, rect.bottom)};
}

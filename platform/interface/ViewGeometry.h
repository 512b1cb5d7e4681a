// Where a view lies in its window, what of it may be drawn, and what covers it (internal).
#pragma once

#include "../render/Surface.h"

#include <Rect.h>

#include <cmath>
#include <vector>

class BView;

namespace platform {

// Float coordinates to pixels, with far-away values pinned so no arithmetic overflows.
inline int
to_pixel(float v)
{
	if (!(v > -1e8f))
		return -100000000;
	if (v > 1e8f)
		return 100000000;
	return int(std::floor(v));
}

inline render::IRect
to_irect(BRect r)
{
	return {to_pixel(r.left), to_pixel(r.top), to_pixel(r.right), to_pixel(r.bottom)};
}

// What the view's window lets its views draw may have changed (the tree, a frame).
void geometry_changed(const BView* view);

// Whether the view is shown in a popup: it then lies above its window, and nothing of the
// window clips or covers it.
bool popped(const BView* view);

// The view's rectangle in window coordinates, cut by its ancestors, and its origin.
render::IRect view_window_rect(const BView* view, int* originX, int* originY);

// Appends the parts of `a` outside `b`.
void subtract_piece(render::IRect a, render::IRect b, std::vector<render::IRect>* out);

// The parts of `rect` (window coordinates) that no later sibling of the view or of an
// ancestor covers.
void subtract_occluders(const BView* view, render::IRect rect, std::vector<render::IRect>* out);

} // namespace platform

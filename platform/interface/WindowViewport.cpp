// A window's viewport: the part of the window that its surface shows, fitted to the screen,
// with a top band that stays in place while the rest scrolls.
#include "WindowImpl.h"

#include <algorithm>

namespace platform {

// Sizes the surface to the smallest of content, screen and given size, and keeps the scroll origin
// inside the content. update_viewport and set_viewport_origin change the origin under
// fSurfaceMutex, then invalidate what is shown. panes turns that state into window rectangles with
// offsets to the surface, and the update pass, the coordinate conversions and invalidate_shown all
// work from its list.
int
WindowImpl::viewport_width() const
{
	int w = std::min(fContentW.load(), std::max(1, backend().screen_width()));
	return fGivenW > 0 ? std::min(w, fGivenW) : w;
}

int
WindowImpl::viewport_height() const
{
	int h = std::min(fContentH.load(), std::max(1, backend().screen_height()));
	return fGivenH > 0 ? std::min(h, fGivenH) : h;
}

// Zero or less lifts the limit on that axis. This only stores the size; fit_screen applies it.
void
WindowImpl::set_given_size(int width, int height)
{
	fGivenW = std::max(0, width);
	fGivenH = std::max(0, height);
}

bool
WindowImpl::fit_screen()
{
	int w = viewport_width();
	int h = viewport_height();
	{
		// The lock ends before update_viewport, which takes the same non-recursive mutex.
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		if (w == fBuffer.width() && h == fBuffer.height())
			return false;
	}
	update_viewport();
	return true;
}

int
WindowImpl::content_width() const
{
	return fContentW.load();
}

int
WindowImpl::content_height() const
{
	return fContentH.load();
}

render::IRect
WindowImpl::viewport() const
{
	int x = fViewX.load(), y = fViewY.load();
	return {x, y, x + fBuffer.width() - 1, y + fBuffer.height() - 1};
}

// Fills up to four panes, the scrolling one first. Adding a pane's dx and dy to a window point
// gives its surface point.
int
WindowImpl::panes(Pane* out) const
{
	int vx = fViewX.load(), vy = fViewY.load();
	render::IRect view{vx, vy, vx + fShownW.load() - 1, vy + fShownH.load() - 1};
	int band = fBand.load();
	if (band == 0) {
		out[0] = {view, -view.left, -view.top};
		return 1;
	}
	int count = 0;
	out[count++] = {{view.left, view.top + band, view.right, view.bottom}, -view.left, -view.top};
	int w = view.width(), cw = fContentW.load();
	if (w >= cw) {
		out[count++] = {{0, 0, w - 1, band - 1}, 0, 0};
		return count;
	}
	// A band wider than the viewport shows its left, centre and right pieces side by side. With w
	// 300 and cw 1000, window columns 0-99, 450-549 and 900-999 land at surface columns 0, 100 and
	// 200, by offsets 0, -350 and -700.
	int left = w / 3, middle = w / 3, right = w - left - middle;
	int middleStart = cw / 2 - middle / 2;
	if (left > 0)
		out[count++] = {{0, 0, left - 1, band - 1}, 0, 0};
	if (middle > 0)
		out[count++] = {
			{middleStart, 0, middleStart + middle - 1, band - 1}, left - middleStart, 0};
	out[count++] = {{cw - right, 0, cw - 1, band - 1}, w - cw, 0};
	return count;
}

void
WindowImpl::surface_to_window(int sx, int sy, int* x, int* y) const
{
	Pane shown[kMaxPanes];
	int count = panes(shown);
	// Band panes are tried first; any other point, even one outside the surface, maps through the
	// scrolling pane.
	for (int i = count - 1; i > 0; i--) {
		if (shown[i].window.offset(shown[i].dx, shown[i].dy).contains(sx, sy)) {
			*x = sx - shown[i].dx;
			*y = sy - shown[i].dy;
			return;
		}
	}
	*x = sx - shown[0].dx;
	*y = sy - shown[0].dy;
}

void
WindowImpl::surface_offset_at(int x, int y, int* dx, int* dy) const
{
	Pane shown[kMaxPanes];
	int count = panes(shown);
	for (int i = count - 1; i > 0; i--) {
		if (shown[i].window.contains(x, y)) {
			*dx = shown[i].dx;
			*dy = shown[i].dy;
			return;
		}
	}
	*dx = shown[0].dx;
	*dy = shown[0].dy;
}

void
WindowImpl::invalidate_shown()
{
	Pane shown[kMaxPanes];
	int count = panes(shown);
	for (int i = 0; i < count; i++)
		invalidate(shown[i].window);
}

void
WindowImpl::set_pinned_height(int height)
{
	fPinned = std::max(0, height);
	update_viewport();
}

void
WindowImpl::update_viewport()
{
	int cw = fContentW.load(), ch = fContentH.load();
	int w = viewport_width();
	int h = viewport_height();
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		if (w != fBuffer.width() || h != fBuffer.height())
			fBuffer.resize(w, h, render::rgb(216, 216, 216));
		// Until it is shown, the window has no picture to keep.
		if (!shown)
			fBuffer.commit();
		// Pulls the origin back when the content shrinks or the viewport grows: at 500, with
		// content 600 and width 300, it becomes 300.
		fViewX = std::clamp(fViewX.load(), 0, cw - w);
		fViewY = std::clamp(fViewY.load(), 0, ch - h);
		fShownW = w;
		fShownH = h;
		// A band as tall as the viewport would leave nothing to scroll: then all of it does.
		fBand = fPinned < h ? fPinned : 0;
		fBuffer.add_damage(fBuffer.bounds());
	}
	geometry_changed();
	invalidate_shown();
}

void
WindowImpl::set_viewport_origin(int x, int y)
{
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		x = std::clamp(x, 0, fContentW.load() - fBuffer.width());
		y = std::clamp(y, 0, fContentH.load() - fBuffer.height());
		// An origin that clamps to the present one causes no redraw and no backend call.
		if (x == fViewX.load() && y == fViewY.load())
			return;
		fViewX = x;
		fViewY = y;
	}
	geometry_changed();
	// Everything below the band moved: draw what the viewport now shows.
	invalidate_shown();
	backend().window_changed(this);
}

} // namespace platform

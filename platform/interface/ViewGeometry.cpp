// BView geometry: frame changes, resizing modes, window coordinates and invalidating.
#include "ViewGeometry.h"
#include "WindowImpl.h"

#include <View.h>
#include <Window.h>

using platform::to_irect;
using platform::to_pixel;
using platform::WindowImpl;
namespace render = platform::render;

namespace platform {

// Climbs to the root and adds up the frames' corners on the way back. The origin is never cut,
// only the rectangle is, so a view scrolled out of sight still has a true origin. A parent at (10,
// 20) and a child at (5, 5) in it give (15, 25).
render::IRect
view_window_rect(const BView* view, int* originX, int* originY)
{
	BRect frame = view->Frame();
	int w = int(std::lround(frame.Width()));
	int h = int(std::lround(frame.Height()));
	if (view->Parent() == nullptr) {
		*originX = 0;
		*originY = 0;
		// The root view fills the window, so the position in its own frame is ignored.
		return {0, 0, w, h};
	}
	int px, py;
	render::IRect parent = view_window_rect(view->Parent(), &px, &py);
	*originX = px + to_pixel(frame.left);
	*originY = py + to_pixel(frame.top);
	render::IRect rect{*originX, *originY, *originX + w, *originY + h};
	// A popped view keeps its full rectangle, though its origin still follows from its parents.
	return popped(view) ? rect : rect.intersect(parent);
}

void
geometry_changed(const BView* view)
{
	if (BWindow* window = view->Window())
		WindowImpl::of(window)->geometry_changed();
}

} // namespace platform

using platform::geometry_changed;

void
BView::MoveTo(BPoint where)
{
	if (where == fFrame.LeftTop())
		return;
	// The old place is invalidated before the frame changes and the new one after it, so that the
	// parent redraws both what is uncovered and what is newly covered.
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
	fFrame.OffsetTo(where);
	geometry_changed(this);
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
}

void
BView::ResizeTo(float width, float height)
{
	// Taken before the frame changes, as the children need the difference and not the new size.
	float dw = width - fFrame.Width();
	float dh = height - fFrame.Height();
	if (dw == 0 && dh == 0)
		return;
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	geometry_changed(this);
	// The children follow once this view has its new frame, each resizing its own children in
	// turn. FrameResized() then finds the whole subtree laid out.
	for (BView* child : fChildren)
		child->_ParentResized(dw, dh);
	FrameResized(width, height);
	Invalidate();
}

void
BView::_ParentResized(float dw, float dh)
{
	BRect frame = fFrame;
	// The low four bits hold the horizontal rule and the high four the vertical one. With a parent
	// 20 wider, B_FOLLOW_RIGHT moves the view by 20, B_FOLLOW_LEFT_RIGHT widens it by 20 and
	// B_FOLLOW_H_CENTER moves it by 10. Any other value keeps it in place.
	switch (fResizingMode & 0x0f) {
	case B_FOLLOW_RIGHT:
		frame.OffsetBy(dw, 0);
		break;
	case B_FOLLOW_LEFT_RIGHT:
		frame.right += dw;
		break;
	case B_FOLLOW_H_CENTER:
		frame.OffsetBy(dw / 2, 0);
		break;
	default:
		break;
	}
	switch (fResizingMode & 0xf0) {
	case B_FOLLOW_BOTTOM:
		frame.OffsetBy(0, dh);
		break;
	case B_FOLLOW_TOP_BOTTOM:
		frame.bottom += dh;
		break;
	case B_FOLLOW_V_CENTER:
		frame.OffsetBy(0, dh / 2);
		break;
	default:
		break;
	}
	// Both calls return early when nothing differs, so a view that follows neither edge costs no
	// redraw of its own.
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}

BPoint
BView::ConvertToWindow(BPoint p) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return BPoint(p.x + ox, p.y + oy);
}

BRect
BView::ConvertToWindow(BRect r) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return r.OffsetByCopy(float(ox), float(oy));
}

BPoint
BView::ConvertFromWindow(BPoint p) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return BPoint(p.x - ox, p.y - oy);
}

void
BView::Invalidate()
{
	Invalidate(Bounds());
}

void
BView::Invalidate(BRect rect)
{
	if (fWindow == nullptr)
		return;
	int ox, oy;
	render::IRect visible = platform::view_window_rect(this, &ox, &oy);
	// Cut to what the ancestors let through, so a change in a hidden part asks for no update.
	render::IRect r = to_irect(rect).offset(ox, oy).intersect(visible);
	if (!r.empty())
		WindowImpl::of(fWindow)->invalidate(r);
}

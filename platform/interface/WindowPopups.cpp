// A window's popups: views shown in windows of their own above it (an open menu).
#include "WindowImpl.h"

#include "ViewGeometry.h"

#include <View.h>

#include <algorithm>

namespace platform {

bool
WindowImpl::open_popup(BView* view, BRect keepClear)
{
	render::IRect screen;
	if (view == nullptr || view->Parent() != fTopView || is_popped(view) ||
		!backend().popup_area(this, &screen))
		return false;
	BRect frame = view->Frame();
	int left = to_pixel(frame.left), top = to_pixel(frame.top);
	render::IRect rect{left, top, left + int(std::lround(frame.Width())),
					   top + int(std::lround(frame.Height()))};
	// Onto the screen: first its right and bottom edges, then, for a popup larger than the
	// screen, its left and top ones. One that does not fit below what it must keep clear
	// (a menu's title) goes above it where it fits there.
	int sdx, sdy;
	surface_offset_at(left, top, &sdx, &sdy);
	render::IRect onSurface = rect.offset(sdx, sdy);
	int dx = 0, dy = 0;
	if (onSurface.right > screen.right)
		dx = screen.right - onSurface.right;
	if (onSurface.left + dx < screen.left)
		dx = screen.left - onSurface.left;
	if (onSurface.bottom > screen.bottom) {
		dy = screen.bottom - onSurface.bottom;
		int clearTop = to_pixel(keepClear.top) + sdy;
		if (keepClear.IsValid() && onSurface.top >= clearTop &&
			clearTop - onSurface.height() >= screen.top)
			dy = clearTop - onSurface.height() - onSurface.top;
	}
	if (onSurface.top + dy < screen.top)
		dy = screen.top - onSurface.top;
	view->MoveTo(BPoint(float(left + dx), float(top + dy)));
	rect = rect.offset(dx, dy);
	fPopups.push_back(std::make_unique<Popup>(this, view, rect, left, top));
	geometry_changed();
	invalidate(rect);
	return true;
}

void
WindowImpl::close_popup(BView* view)
{
	auto it = std::find_if(fPopups.begin(), fPopups.end(),
						   [&](const auto& popup) { return popup->view() == view; });
	if (it == fPopups.end())
		return;
	// Out of the list first: the backend may wait for the main thread, which never needs
	// the window's lock.
	std::unique_ptr<Popup> popup = std::move(*it);
	fPopups.erase(it);
	geometry_changed();
	popup.reset();
}

bool
WindowImpl::is_popped(const BView* view) const
{
	for (const auto& popup : fPopups) {
		if (popup->view() == view)
			return true;
	}
	return false;
}

DrawLayer*
WindowImpl::layer_of(const BView* view)
{
	if (!fPopups.empty()) {
		for (const BView* v = view; v != nullptr; v = v->Parent()) {
			for (const auto& popup : fPopups) {
				if (popup->view() == v)
					return popup.get();
			}
		}
	}
	return this;
}

std::vector<Popup*>
WindowImpl::popups() const
{
	std::vector<Popup*> list;
	for (const auto& popup : fPopups)
		list.push_back(popup.get());
	return list;
}

} // namespace platform

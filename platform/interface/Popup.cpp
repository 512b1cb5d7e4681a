// A view of a window shown in a window of its own: its surface, and its input handed on.
#include "Popup.h"

#include "WindowImpl.h"

namespace platform {

namespace {

// Under the first pass, which draws every pixel: the menu's own background.
constexpr render::pixel kUndrawn = render::rgb(240, 240, 240);

} // namespace

Popup::Popup(WindowImpl* owner, BView* view, render::IRect rect, int anchorX, int anchorY)
	: fOwner(owner), fView(view), fRect(rect), fAnchorX(anchorX), fAnchorY(anchorY)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fBuffer.resize(std::max(1, rect.width()), std::max(1, rect.height()), kUndrawn);
	fBuffer.commit();
}

Popup::~Popup()
{
	backend().window_destroyed(this);
}

void
Popup::deliver_pointer(const PointerEvent& event)
{
	PointerEvent inWindow = event;
	inWindow.x += fRect.left;
	inWindow.y += fRect.top;
	fOwner->deliver_pointer(inWindow);
}

void
Popup::deliver_key_down(const char* bytes, uint32_t modifiers, int32_t rawKey)
{
	fOwner->deliver_key_down(bytes, modifiers, rawKey);
}

// Relative to the top-left of the window's surface, which the backend knows on the screen.
int
Popup::frame_left() const
{
	int dx, dy;
	fOwner->surface_offset_at(fAnchorX, fAnchorY, &dx, &dy);
	return fRect.left + dx;
}

int
Popup::frame_top() const
{
	int dx, dy;
	fOwner->surface_offset_at(fAnchorX, fAnchorY, &dx, &dy);
	return fRect.top + dy;
}

uint32_t
Popup::view_color() const
{
	return kUndrawn;
}

WindowPeer*
Popup::popup_owner() const
{
	return fOwner;
}

} // namespace platform

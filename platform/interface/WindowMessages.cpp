// A window's messages: what the backend's calls post to the window's looper, and how the
// window's thread carries them out.
#include "WindowImpl.h"

#include <AppDefs.h>
#include <MenuBar.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>

namespace platform {

void
WindowImpl::deliver_pointer(const PointerEvent& event)
{
	static constexpr uint32 kWhat[] = {B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED};
	BMessage message(kWhat[event.kind]);
	message.AddPoint("where", BPoint(float(event.x), float(event.y)));
	message.AddInt32("buttons", int32(event.buttons));
	if (event.kind != PointerEvent::Moved)
		message.AddInt32("modifiers", int32(event.modifiers));
	if (event.kind == PointerEvent::Down)
		message.AddInt32("clicks", event.clicks);
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		fLatestWhere.Set(float(event.x), float(event.y));
		fLatestButtons = event.buttons;
	}
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_key_down(const char* bytes, uint32_t modifiers, int32_t rawKey)
{
	if (bytes == nullptr || bytes[0] == '\0')
		return;
	BMessage message(B_KEY_DOWN);
	message.AddString("bytes", bytes);
	message.AddInt32("modifiers", int32(modifiers));
	message.AddInt32("key", rawKey);
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_close_request()
{
	fWindow->PostMessage(B_QUIT_REQUESTED);
}

void
WindowImpl::deliver_activated(bool isActive)
{
	BMessage message(B_WINDOW_ACTIVATED);
	message.AddInt32("active", isActive ? 1 : 0);
	fWindow->PostMessage(&message);
}

void
WindowImpl::scroll_to(int x, int y)
{
	BMessage message(kMsgScroll);
	if (x != kKeepAxis)
		message.AddInt32("x", x);
	if (y != kKeepAxis)
		message.AddInt32("y", y);
	fWindow->PostMessage(&message);
}

void
WindowImpl::scroll_by(int dx, int dy)
{
	BMessage message(kMsgScroll);
	message.AddInt32("dx", dx);
	message.AddInt32("dy", dy);
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_moved(int left, int top)
{
	BMessage message(kMsgMoved);
	message.AddInt32("left", left);
	message.AddInt32("top", top);
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_screen_changed()
{
	fWindow->PostMessage(kMsgScreenChanged);
}

void
WindowImpl::deliver_resized(int width, int height)
{
	BMessage message(kMsgResized);
	message.AddInt32("width", width);
	message.AddInt32("height", height);
	fWindow->PostMessage(&message);
}

bool
WindowImpl::dispatch(BMessage* message)
{
	switch (message->what) {
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
	case B_MOUSE_MOVED:
		_DispatchPointer(message);
		return true;
	case B_KEY_DOWN:
		_DispatchKey(message);
		return true;
	case kMsgUpdate:
		run_updates();
		return true;
	case kMsgScroll:
		_Scroll(message);
		return true;
	case kMsgMoved:
		_Moved(message);
		return true;
	case kMsgScreenChanged:
		if (fit_screen())
			backend().window_changed(this);
		return true;
	case kMsgResized:
		_Resized(message);
		return true;
	case B_WINDOW_ACTIVATED:
		_Activated(message);
		return true;
	default:
		return false;
	}
}

void
WindowImpl::_Scroll(BMessage* message)
{
	// Absolute where given, else relative to where the viewport is now.
	int32 x = viewport_x(), y = viewport_y(), dx = 0, dy = 0;
	message->FindInt32("x", &x);
	message->FindInt32("y", &y);
	message->FindInt32("dx", &dx);
	message->FindInt32("dy", &dy);
	set_viewport_origin(int(std::clamp<int64>(int64(x) + dx, 0, INT32_MAX)),
						int(std::clamp<int64>(int64(y) + dy, 0, INT32_MAX)));
}

void
WindowImpl::_Moved(BMessage* message)
{
	int32 left = 0, top = 0;
	message->FindInt32("left", &left);
	message->FindInt32("top", &top);
	moved_to(left, top);
}

void
WindowImpl::_Resized(BMessage* message)
{
	int32 width = 0, height = 0;
	message->FindInt32("width", &width);
	message->FindInt32("height", &height);
	set_given_size(width, height);
	if (fit_screen())
		backend().window_changed(this);
}

void
WindowImpl::_Activated(BMessage* message)
{
	int32 isActive = 0;
	message->FindInt32("active", &isActive);
	active = isActive != 0;
	// A menu in a window of its own would stay above the window that took the focus.
	if (!active) {
		if (BMenuBar* bar = fWindow->KeyMenuBar())
			bar->_WindowDeactivated();
	}
}

} // namespace platform

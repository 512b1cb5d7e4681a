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
	BPoint where(float(event.x), float(event.y));
	if (event.kind == PointerEvent::Moved) {
		int32 number;
		{
			std::lock_guard<std::mutex> lock(fPointerMutex);
			fLatestWhere = where;
			fLatestButtons = event.buttons;
			// GetMouse reads the latest state without a message; no view follows a move
			// with no button held unless it holds the pointer (hover draws nothing here).
			if (fOpenMove != 0 || (event.buttons == 0 && !fGrabbed.load()))
				return;
			if (++fMovesPosted == 0)
				fMovesPosted = 1;
			fOpenMove = number = fMovesPosted;
		}
		BMessage message(B_MOUSE_MOVED);
		message.AddInt32("move", number);
		fWindow->PostMessage(&message);
		return;
	}
	// A press or release closes the open move: the move's final position goes before it,
	// as a message of its own, and the open one is skipped when its turn comes.
	bool closed = false;
	BPoint movedTo;
	uint32 movedButtons = 0;
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		if (fOpenMove != 0) {
			closed = true;
			fOpenMove = 0;
			movedTo = fLatestWhere;
			movedButtons = fLatestButtons;
		}
		fLatestWhere = where;
		fLatestButtons = event.buttons;
	}
	if (closed) {
		BMessage moved(B_MOUSE_MOVED);
		moved.AddPoint("where", movedTo);
		moved.AddInt32("buttons", int32(movedButtons));
		fWindow->PostMessage(&moved);
	}
	BMessage message(event.kind == PointerEvent::Down ? B_MOUSE_DOWN : B_MOUSE_UP);
	message.AddPoint("where", where);
	message.AddInt32("buttons", int32(event.buttons));
	message.AddInt32("modifiers", int32(event.modifiers));
	if (event.kind == PointerEvent::Down)
		message.AddInt32("clicks", event.clicks);
	if (event.touch)
		message.AddBool("be:touch", true);
	fWindow->PostMessage(&message);
}

bool
WindowImpl::take_move(BMessage* message)
{
	int32 number = 0;
	if (message->FindInt32("move", &number) != B_OK)
		return true;
	BPoint where;
	uint32 buttons;
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		if (number != fOpenMove)
			return false;
		fOpenMove = 0;
		where = fLatestWhere;
		buttons = fLatestButtons;
	}
	if (message->FindInt32("buttons", &number) != B_OK) {
		message->AddPoint("where", where);
		message->AddInt32("buttons", int32(buttons));
	}
	return true;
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
	case B_MOUSE_MOVED:
		if (take_move(message))
			_DispatchPointer(message);
		return true;
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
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

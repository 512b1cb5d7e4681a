// Input dispatch on a window's thread: pointer events to the view under them (or the grab),
// keys to the shortcuts, the menu bar or the focus, and the pointer state for GetMouse.
#include "WindowImpl.h"

#include "ViewGeometry.h"

#include "../app/LooperState.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <MenuBar.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <cctype>
#include <cstring>

namespace platform {

BView*
WindowImpl::_ViewAt(BView* view, BPoint where)
{
	for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
		BView* child = view->ChildAt(i);
		int ox, oy;
		render::IRect r = view_window_rect(child, &ox, &oy);
		if (r.contains(to_pixel(where.x), to_pixel(where.y)))
			return _ViewAt(child, where);
	}
	return view;
}

void
WindowImpl::take_pointer_state(BPoint* where, uint32* buttons, bool checkQueue)
{
	// A click whose release arrives with its press (a touchpad tap, a fast click) is still
	// a press of that button: the state at the press comes first, then what followed.
	if (fPressUnread) {
		fPressUnread = false;
		*where = fCurrentWhere;
		*buttons = fCurrentButtons;
		return;
	}
	if (checkQueue) {
		// The next press or release comes in order, each with its own position; of the
		// moves before it only the latest counts. A mouse sends up to 8,000 moves a second
		// and a press polls 50 times a second: one move per poll would leave the press
		// seconds behind the hand.
		std::unique_ptr<BMessage> next =
			fWindow->_State()->take_coalesced(B_MOUSE_MOVED, B_MOUSE_DOWN, B_MOUSE_UP);
		if (next && take_move(next.get())) {
			int32 state = 0;
			next->FindPoint("where", &fCurrentWhere);
			next->FindInt32("buttons", &state);
			fCurrentButtons = uint32(state);
			*where = fCurrentWhere;
			*buttons = fCurrentButtons;
			return;
		}
	}
	std::lock_guard<std::mutex> lock(fPointerMutex);
	fCurrentWhere = fLatestWhere;
	fCurrentButtons = fLatestButtons;
	*where = fCurrentWhere;
	*buttons = fCurrentButtons;
}

void
WindowImpl::_DispatchPointer(BMessage* message)
{
	BPoint where;
	int32 state = 0;
	message->FindPoint("where", &where);
	message->FindInt32("buttons", &state);
	uint32 before = fCurrentButtons;
	fCurrentWhere = where;
	fCurrentButtons = uint32(state);

	BView* target = fGrab != nullptr ? fGrab : _ViewAt(fTopView, where);
	if (target == nullptr)
		return;
	BPoint local = target->ConvertFromWindow(where);
	switch (message->what) {
	case B_MOUSE_DOWN:
		if (fGrab == nullptr && before == 0) {
			fGrab = target;
			fGrabFromPress = true;
			fGrabbed = true;
		}
		fPressUnread = true;
		target->MouseDown(local);
		fPressUnread = false;
		break;
	case B_MOUSE_UP:
		target->MouseUp(local);
		break;
	case B_MOUSE_MOVED: {
		uint32 transit;
		if (fGrab != nullptr) {
			transit = target->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
		} else if (target != fLastMouseView) {
			if (fLastMouseView != nullptr) {
				BView* last = fLastMouseView;
				last->MouseMoved(last->ConvertFromWindow(where), B_EXITED_VIEW, nullptr);
			}
			transit = B_ENTERED_VIEW;
		} else {
			transit = B_INSIDE_VIEW;
		}
		fLastMouseView = target;
		target->MouseMoved(local, transit, nullptr);
		break;
	}
	}
	// The hook may have taken the release from the queue itself (GetMouse).
	if (fCurrentButtons == 0 && fGrabFromPress) {
		fGrab = nullptr;
		fGrabFromPress = false;
		fGrabbed = false;
	}
}

void
WindowImpl::_DispatchKey(BMessage* message)
{
	const char* bytes = nullptr;
	int32 modifiers = 0;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
		return;
	message->FindInt32("modifiers", &modifiers);
	int32 rawKey = 0;
	message->FindInt32("key", &rawKey);
	// F10 opens the first menu of the window's bar, as on the desktops around us, and
	// closes the open one.
	if (uchar(bytes[0]) == B_FUNCTION_KEY && bytes[1] == '\0' && rawKey == B_F10_KEY &&
		!(modifiers & (B_COMMAND_KEY | B_SHIFT_KEY))) {
		if (BMenuBar* bar = fWindow->KeyMenuBar()) {
			bar->_KeyToggle();
			return;
		}
	}
	if ((modifiers & B_COMMAND_KEY) && bytes[1] == '\0') {
		uint32 key = uint32(std::tolower(uchar(bytes[0])));
		for (const Shortcut& shortcut : shortcuts) {
			if (shortcut.key != key)
				continue;
			if ((shortcut.modifiers & B_SHIFT_KEY) && !(modifiers & B_SHIFT_KEY))
				continue;
			fWindow->PostMessage(shortcut.message.get());
			return;
		}
	}
	BView* target = fFocus != nullptr ? fFocus : fTopView;
	target->KeyDown(bytes, int32(strlen(bytes)));
}

} // namespace platform

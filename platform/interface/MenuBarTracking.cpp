// BMenuBar tracking: opening a menu below its title, following the pointer and the keys
// through it, choosing an item and closing it.
#include "WindowImpl.h"

#include <InterfaceDefs.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <functional>

using platform::WindowImpl;

namespace {

// Runs a menu from the press on its title to the choice of an item. _Open and _Close change the
// shared state: the open index and menu, the popup flag and the view that had the focus. The
// _Track methods turn presses, moves, releases and keys into a new selection or a call to one of
// these, and need a menu to be open. in_tree compares addresses only, so _Close can look for a
// remembered view without touching it.
bool
in_tree(BView* root, BView* view)
{
	if (root == view)
		return true;
	for (int32 i = 0; i < root->CountChildren(); i++) {
		if (in_tree(root->ChildAt(i), view))
			return true;
	}
	return false;
}

} // namespace

// Needs the bar to be in a window. The popup is closed while the menu is still a child of the top
// view.
void
BMenuBar::_TakeDown(BMenu* menu)
{
	WindowImpl* impl = WindowImpl::of(Window());
	impl->close_popup(menu);
	impl->top_view()->RemoveChild(menu);
	fPopped = false;
}

// A menu drawn inside the window, without a popup, stays open.
void
BMenuBar::_WindowDeactivated()
{
	if (fOpenMenu != nullptr && fPopped)
		_Close();
}

void
BMenuBar::_KeyToggle()
{
	if (fOpenMenu != nullptr) {
		_Close();
		return;
	}
	// Titles without a submenu are passed over, so the first menu need not be at index 0.
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->fSubmenu != nullptr) {
			_Open(i);
			if (fOpenMenu != nullptr)
				fOpenMenu->_Select(fOpenMenu->_Selectable(0, 1));
			return;
		}
	}
}

void
BMenuBar::_Open(int32 index)
{
	BMenuItem* item = ItemAt(index);
	BWindow* window = Window();
	if (item == nullptr || window == nullptr || item->fSubmenu == nullptr)
		return;
	WindowImpl* impl = WindowImpl::of(window);
	BView* top = impl->top_view();
	// Moving from one menu to another keeps the focus view saved at the first opening; saving
	// again would record the menu being left. The old title is redrawn through fOpen, so this
	// comes before fOpen changes.
	if (fOpenMenu != nullptr) {
		if (BMenuItem* old = ItemAt(fOpen))
			Invalidate(old->fFrame);
		_TakeDown(fOpenMenu);
	} else {
		fPreviousFocus = impl->focus();
	}
	BMenu* menu = item->fSubmenu;
	fOpen = index;
	fOpenMenu = menu;
	menu->fSelected = -1;
	// Bounds include their last column, so a window with bounds 0 to 299 is 300 wide.
	float windowWidth = window->Bounds().Width() + 1;
	menu->_LayoutColumn(windowWidth, item->fFrame.Width() + 1);
	// Below its title, moved left as far as needed to stay inside the window; a popup then
	// reaches past the window's edges, moved only to stay on the screen.
	BPoint at = ConvertToWindow(BPoint(item->fFrame.left, Bounds().bottom + 1));
	float width = menu->Frame().Width() + 1;
	// With a window 300 wide, a menu 120 wide below a title at 250 would end at 370, so it moves
	// to 180. A menu wider than the window starts at 0.
	if (at.x + width > windowWidth)
		at.x = std::max(0.0f, windowWidth - width);
	menu->MoveTo(at);
	// The last child of the top view is drawn over everything else.
	top->AddChild(menu);
	fPopped = impl->open_popup(menu, ConvertToWindow(item->fFrame));
	if (fPopped)
		_ShowTail();
	else
		_HideTail();
	// The tail shows titles too, so it is redrawn to follow the change of open title.
	if (fTail != nullptr)
		fTail->Invalidate();
	impl->grab_pointer(menu);
	impl->set_focus(menu);
	Invalidate(item->fFrame);
}

void
BMenuBar::_Close(bool swallow)
{
	// Without a window there is no pointer, focus or view tree to restore, so only the bar's own
	// state is reset.
	if (fOpenMenu == nullptr || Window() == nullptr) {
		_HideTail();
		fOpenMenu = nullptr;
		fOpen = -1;
		fPopped = false;
		return;
	}
	WindowImpl* impl = WindowImpl::of(Window());
	BMenu* menu = fOpenMenu;
	// Cleared before the menu leaves the window, so that a call to _WindowDeactivated or
	// _MenuDeleted from here on finds nothing open. The local pointer carries the menu through the
	// remaining steps.
	fOpenMenu = nullptr;
	if (BMenuItem* item = ItemAt(fOpen))
		Invalidate(item->fFrame);
	fOpen = -1;
	impl->release_pointer();
	_TakeDown(menu);
	_HideTail();
	menu->fSelected = -1;
	BView* previous = fPreviousFocus;
	fPreviousFocus = nullptr;
	// The view may have left the window while the menu was open; it is used only once found in the
	// tree.
	if (previous != nullptr && in_tree(impl->top_view(), previous)) {
		impl->set_focus(previous);
		previous->Invalidate();
	} else {
		impl->set_focus(nullptr);
	}
	// Comes after the release above, which would otherwise undo this grab. MouseUp ends it.
	if (swallow) {
		fSwallow = true;
		impl->grab_pointer(this);
	}
}

// Forgets the menu without calling into it, unlike _Close, which would still remove it from the
// window and reset its selection.
void
BMenuBar::_MenuDeleted(BMenu* menu)
{
	if (menu != fOpenMenu)
		return;
	fOpenMenu = nullptr;
	fOpen = -1;
	fPopped = false;
	fPreviousFocus = nullptr;
	_HideTail();
	Invalidate();
}

void
BMenuBar::_Choose(BMenuItem* item)
{
	BWindow* window = Window();
	const BMessage* message = item->Message();
	_Close();
	// A copy goes to the window: it is posted, so the menu is gone when it arrives.
	if (window != nullptr && message != nullptr) {
		BMessage copy(*message);
		window->PostMessage(&copy);
	}
}

void
BMenuBar::MouseDown(BPoint where)
{
	// The press that closed a menu must not open one again before its release.
	if (fSwallow || fOpenMenu != nullptr)
		return;
	int32 index = _IndexAt(where);
	BMenuItem* item = ItemAt(index);
	if (item == nullptr)
		return;
	// A title without a submenu acts as a button and is chosen on the press itself.
	if (item->fSubmenu == nullptr) {
		_Choose(item);
		return;
	}
	_Open(index);
}

void
BMenuBar::MouseUp(BPoint /*where*/)
{
	if (fSwallow) {
		fSwallow = false;
		if (Window() != nullptr)
			WindowImpl::of(Window())->release_pointer();
	}
}

void
BMenuBar::_TrackDown(BPoint windowPoint)
{
	BPoint inMenu = fOpenMenu->ConvertFromWindow(windowPoint);
	// The menu is tested before the titles, so it wins where the two overlap.
	if (fOpenMenu->Bounds().Contains(inMenu)) {
		fOpenMenu->_Select(fOpenMenu->_IndexAt(inMenu));
		return;
	}
	int32 index = _TitleAt(windowPoint);
	if (index >= 0 && index != fOpen && ItemAt(index)->fSubmenu != nullptr)
		_Open(index);
	else
		_Close(true); // a press on the open title or outside the menu
}

void
BMenuBar::_TrackMoved(BPoint windowPoint, uint32 buttons)
{
	BPoint inMenu = fOpenMenu->ConvertFromWindow(windowPoint);
	if (fOpenMenu->Bounds().Contains(inMenu)) {
		fOpenMenu->_Select(fOpenMenu->_IndexAt(inMenu));
		return;
	}
	int32 index = _TitleAt(windowPoint);
	// No button need be held: once one menu is open, passing over another title switches to its
	// menu.
	if (index >= 0 && index != fOpen && ItemAt(index)->fSubmenu != nullptr) {
		_Open(index);
		return;
	}
	// Dragging out of the menu clears the selection; moving out with no button held keeps it.
	if (buttons != 0)
		fOpenMenu->_Select(-1);
}

void
BMenuBar::_TrackUp(BPoint windowPoint)
{
	BPoint inMenu = fOpenMenu->ConvertFromWindow(windowPoint);
	if (fOpenMenu->Bounds().Contains(inMenu)) {
		BMenuItem* item = fOpenMenu->ItemAt(fOpenMenu->_IndexAt(inMenu));
		// A release on a separator, on an item with a submenu or on no item leaves the menu open.
		if (item != nullptr && !item->IsSeparator() && item->fSubmenu == nullptr) {
			_Choose(item);
		}
		return;
	}
	// A release on a title leaves its menu open for a click on an item; anywhere else it
	// ends the drag.
	int32 index = _TitleAt(windowPoint);
	if (index < 0)
		_Close();
	else if (index != fOpen && ItemAt(index)->fSubmenu != nullptr)
		_Open(index);
}

void
BMenuBar::_TrackKey(const char* bytes)
{
	BMenu* menu = fOpenMenu;
	int32 count = CountItems();
	switch (uchar(bytes[0])) {
	case B_ESCAPE:
		_Close();
		break;
	case B_DOWN_ARROW:
		// With nothing selected the search starts at the first item, otherwise just past the
		// current one: from 2 it starts at 3. Up mirrors this from the last item.
		menu->_Select(menu->_Selectable(menu->fSelected < 0 ? 0 : menu->fSelected + 1, 1));
		break;
	case B_UP_ARROW:
		menu->_Select(menu->_Selectable(
			menu->fSelected < 0 ? menu->CountItems() - 1 : menu->fSelected - 1, -1));
		break;
	case B_LEFT_ARROW:
	case B_RIGHT_ARROW: {
		int32 step = uchar(bytes[0]) == B_LEFT_ARROW ? -1 : 1;
		for (int32 k = 1; k < count; k++) {
			// Adding count keeps the index from going negative: with four titles, left from 0
			// gives -1, then 3. The loop stops before k reaches count, so it never comes back to
			// the open title.
			int32 index = ((fOpen + step * k) % count + count) % count;
			BMenuItem* item = ItemAt(index);
			if (item->fSubmenu != nullptr) {
				_Open(index);
				fOpenMenu->_Select(fOpenMenu->_Selectable(0, 1));
				break;
			}
		}
		break;
	}
	case B_ENTER:
	case B_SPACE:
		// With no item selected, or one that has a submenu, the key just closes the menu.
		if (BMenuItem* item = menu->ItemAt(menu->fSelected);
			item != nullptr && item->fSubmenu == nullptr)
			_Choose(item);
		else
			_Close();
		break;
	default:
		break;
	}
}

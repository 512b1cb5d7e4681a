// Who takes a window's input: the pointer grab, the keyboard focus and Tab navigation.
#include "WindowImpl.h"

#include <View.h>

#include <algorithm>

namespace platform {

void
WindowImpl::forget_view(BView* view)
{
	close_popup(view);
	if (fGrab == view) {
		fGrab = nullptr;
		fGrabFromPress = false;
		fGrabbed = false;
		_FollowMoves(false);
	}
	if (fFocus == view)
		fFocus = nullptr;
	if (fLastMouseView == view)
		fLastMouseView = nullptr;
	if (defaultButton == reinterpret_cast<BButton*>(view))
		defaultButton = nullptr;
}

void
WindowImpl::grab_pointer(BView* view)
{
	fGrab = view;
	fGrabFromPress = false;
	fGrabbed = view != nullptr;
	_FollowMoves(view != nullptr);
}

void
WindowImpl::release_pointer()
{
	fGrab = nullptr;
	fGrabFromPress = false;
	fGrabbed = false;
	_FollowMoves(false);
}

// While a button is held every move matters anyway; without one, only to a view that holds
// the pointer.
void
WindowImpl::_FollowMoves(bool follow)
{
	if (follow == fFollowingMoves)
		return;
	fFollowingMoves = follow;
	platform::backend().follow_moves(this, follow);
}

void
WindowImpl::set_focus(BView* view)
{
	if (fFocus == view)
		return;
	BView* old = fFocus;
	fFocus = view;
	if (old != nullptr)
		old->MakeFocus(false);
}

static void
collect_navigable(BView* view, std::vector<BView*>* out)
{
	if (view->Flags() & B_NAVIGABLE)
		out->push_back(view);
	for (int32 i = 0; i < view->CountChildren(); i++)
		collect_navigable(view->ChildAt(i), out);
}

void
WindowImpl::focus_next(bool backward)
{
	std::vector<BView*> views;
	collect_navigable(fTopView, &views);
	if (views.empty())
		return;
	auto it = std::find(views.begin(), views.end(), fFocus);
	size_t n = views.size();
	size_t next;
	if (it == views.end())
		next = backward ? n - 1 : 0;
	else
		next = (size_t(it - views.begin()) + (backward ? n - 1 : 1)) % n;
	views[next]->MakeFocus(true);
}

} // namespace platform

// BView: construction, the default hooks and the view tree (children, attaching, detaching).
#include "ViewCanvas.h"
#include "ViewGeometry.h"
#include "WindowImpl.h"

#include "../support/Misuse.h"

#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

using platform::geometry_changed;
using platform::WindowImpl;
namespace render = platform::render;

// Keeps the tree of views and its ties to the window. AddChild links a child and, if the parent is
// in a window, attaches the subtree from the top down; RemoveChild detaches it from the bottom up
// and has the uncovered area redrawn. A view deletes the children it still has when it is
// destroyed, while a removed child is left to the caller.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags),
	  fViewColor(make_color(216, 216, 216)), fHighColor(make_color(0, 0, 0))
{
}

BView::~BView()
{
	if (fParent != nullptr)
		fParent->RemoveChild(this);
	while (!fChildren.empty()) {
		// The child is unlinked before it is deleted: with a null fParent its destructor does not
		// call RemoveChild on this view, which is itself being destroyed.
		BView* child = fChildren.back();
		fChildren.pop_back();
		if (fWindow != nullptr)
			WindowImpl::of(fWindow)->forget_view(child);
		child->fParent = nullptr;
		child->fWindow = nullptr;
		delete child;
	}
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->forget_view(this);
}

void
BView::AttachedToWindow()
{
}

void
BView::DetachedFromWindow()
{
}

void
BView::Draw(BRect /*updateRect*/)
{
}

void
BView::MouseDown(BPoint /*where*/)
{
}

void
BView::MouseUp(BPoint /*where*/)
{
}

void
BView::MouseMoved(BPoint /*where*/, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
}

void
BView::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
}

void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	AttachedToWindow();
	// AttachedToWindow may add children, which are attached by AddChild already.
	for (size_t i = 0; i < fChildren.size(); i++) {
		// Children are reached by index because a hook may add some and make the vector move its
		// storage. Those already attached are passed over.
		if (fChildren[i]->fWindow != window)
			fChildren[i]->_Attach(window);
	}
}

void
BView::_Detach()
{
	for (BView* child : fChildren)
		child->_Detach();
	// The hook runs while fWindow is still set, so it can reach the window it is leaving.
	DetachedFromWindow();
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->forget_view(this);
	fWindow = nullptr;
}

void
BView::AddChild(BView* child)
{
	if (child == nullptr)
		platform::misuse("BView::AddChild(NULL)");
	if (child->fParent != nullptr)
		platform::misuse("BView::AddChild() of a view that already has a parent");
	// Finding the child among this view's ancestors would mean a cycle, in which walks up or down
	// the tree would not end.
	for (const BView* v = this; v != nullptr; v = v->fParent) {
		if (v == child)
			platform::misuse("BView::AddChild() of a view to itself or to one of its children");
	}
	child->fParent = this;
	fChildren.push_back(child);
	geometry_changed(this);
	if (fWindow != nullptr) {
		child->_Attach(fWindow);
		child->Invalidate();
	}
}

bool
BView::RemoveChild(BView* child)
{
	auto it = std::find(fChildren.begin(), fChildren.end(), child);
	if (it == fChildren.end())
		return false;
	geometry_changed(this);
	if (fWindow != nullptr) {
		int ox, oy;
		render::IRect covered = platform::view_window_rect(child, &ox, &oy);
		child->_Detach();
		// Looked up again because a DetachedFromWindow hook may have changed fChildren and made
		// the earlier iterator invalid.
		fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
		WindowImpl::of(fWindow)->invalidate(covered);
	} else {
		fChildren.erase(it);
	}
	child->fParent = nullptr;
	return true;
}

BView*
BView::ChildAt(int32 index) const
{
	return index >= 0 && index < int32(fChildren.size()) ? fChildren[index] : nullptr;
}

BView*
BView::FindView(const char* name) const
{
	for (BView* child : fChildren) {
		if (name != nullptr && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

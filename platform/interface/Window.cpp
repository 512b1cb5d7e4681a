// BWindow: a looper with a view tree, shown by the display backend.
#include "ViewGeometry.h"
#include "WindowImpl.h"

#include "../backend/Backend.h"
#include "../kernel/Scheduler.h"

#include <AppDefs.h>
#include <MenuBar.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cctype>

using platform::WindowImpl;
namespace sched = platform::sched;

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
				 uint32 /*workspace*/)
	: BLooper(title)
{
	fImpl = std::make_unique<WindowImpl>(this, frame, title, type, flags);
	// The window enters the list only once its impl exists, so a thread that walks the list under
	// this mutex finds the impl in place.
	std::lock_guard<std::mutex> lock(sched::mutex());
	platform::window_list().push_back(this);
}

BWindow::~BWindow()
{
	// The backend lets go of the window before its views and surface go.
	platform::backend().window_destroyed(fImpl.get());
	{
		// Held just for the list. The views are deleted after it is released, so their destructors
		// do not run under the scheduler's mutex.
		std::lock_guard<std::mutex> lock(sched::mutex());
		auto& list = platform::window_list();
		list.erase(std::remove(list.begin(), list.end(), this), list.end());
	}
	// Done before the reset, while fImpl still points to the impl, because views being destroyed
	// may reach it through their window.
	fImpl->delete_views();
	fImpl.reset();
	// The application's loop may be waiting for the last window to go.
	platform::backend().wake();
}

void
BWindow::Show()
{
	if (!fImpl->shown) {
		// Set first, so that only one call ever takes this branch and starts the thread.
		fImpl->shown = true;
		fImpl->set_centred(KeyMenuBar() == nullptr);
		bool quitting;
		{
			// The flag is copied under the mutex, and posting and running happen after its
			// release.
			std::lock_guard<std::mutex> lock(sched::mutex());
			quitting = platform::application_quitting();
		}
		if (quitting) {
			// Queued before the thread starts, so the window is asked to quit without the backend
			// having shown it.
			PostMessage(B_QUIT_REQUESTED);
			Run();
			return;
		}
		// The request to draw everything comes before the backend shows the window and before the
		// loop runs.
		fImpl->invalidate_shown();
		platform::backend().window_shown(fImpl.get());
		Run();
		return;
	}
	platform::backend().window_shown(fImpl.get());
}

void
BWindow::_WillQuit()
{
	platform::backend().window_hidden(fImpl.get());
}

void
BWindow::_WillUnlock()
{
	// Null before the constructor has made the impl and after the destructor has dropped it.
	if (fImpl != nullptr)
		fImpl->flush_drawing();
}

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	// The impl goes first with input and the window's own messages. What it declines goes to the
	// looper, except for the request to quit.
	if (fImpl->dispatch(message))
		return;
	if (message->what != B_QUIT_REQUESTED) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	// Asked without the scheduler's mutex, since a program's override may do anything, even open
	// another window, which takes that mutex.
	bool close = QuitRequested();
	if (!close) {
		// The application's end is not refused: the window closes without being asked
		// again, and what it refused to do stays undone.
		std::lock_guard<std::mutex> lock(sched::mutex());
		close = platform::application_quitting();
	}
	if (close)
		Quit();
}

void
BWindow::AddChild(BView* child)
{
	// The window has no child list of its own: these calls all work on the top view, whose
	// children are the window's.
	fImpl->top_view()->AddChild(child);
}

bool
BWindow::RemoveChild(BView* child)
{
	return fImpl->top_view()->RemoveChild(child);
}

int32
BWindow::CountChildren() const
{
	return fImpl->top_view()->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fImpl->top_view()->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	return fImpl->top_view()->FindView(name);
}

BRect
BWindow::Frame() const
{
	return fImpl->frame();
}

BRect
BWindow::Bounds() const
{
	return fImpl->frame().OffsetToCopy(0, 0);
}

void
BWindow::ResizeTo(float width, float height)
{
	BRect frame = fImpl->frame();
	// Width is the distance between the edges, so a left of 100 and a width of 299 give a right of
	// 399 and 300 columns of content.
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	// The program's size now holds, whatever size the window system gave before.
	fImpl->set_given_size(0, 0);
	fImpl->set_frame(frame);
	platform::backend().window_changed(fImpl.get());
}

void
BWindow::SetPinnedHeight(float height)
{
	fImpl->set_pinned_height(platform::to_pixel(height));
	platform::backend().window_changed(fImpl.get());
}

void
BWindow::MoveTo(float x, float y)
{
	BRect frame = fImpl->frame();
	frame.OffsetTo(x, y);
	// Counted before the backend is told, so that it can tell a move by the program from one the
	// window system made, which goes through moved_to() and leaves the count alone.
	fImpl->program_moved();
	fImpl->set_frame(frame);
	platform::backend().window_changed(fImpl.get());
}

const char*
BWindow::Title() const
{
	// Only the window's own thread changes the title.
	return fImpl->titleText.c_str();
}

void
BWindow::SetTitle(const char* title)
{
	fImpl->set_title(title);
	platform::backend().window_changed(fImpl.get());
}

window_type
BWindow::Type() const
{
	return fImpl->type;
}

uint32
BWindow::Flags() const
{
	return fImpl->flags;
}

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	// Returns before the removal below, so a null message leaves an existing shortcut in place.
	if (message == nullptr)
		return;
	key = uint32(std::tolower(int(key)));
	// One entry at most per key and modifiers: the older one goes, and its message is deleted with
	// it.
	RemoveShortcut(key, modifiers);
	fImpl->shortcuts.push_back({key, modifiers, std::unique_ptr<BMessage>(message)});
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	// Folded to lower case as in AddShortcut(), so 'S' and 's' name the same shortcut. The
	// modifiers must match exactly.
	key = uint32(std::tolower(int(key)));
	auto& list = fImpl->shortcuts;
	list.erase(std::remove_if(list.begin(), list.end(),
							  [&](const WindowImpl::Shortcut& s) {
								  return s.key == key && s.modifiers == modifiers;
							  }),
			   list.end());
}

BView*
BWindow::CurrentFocus() const
{
	return fImpl->focus();
}

BMenuBar*
BWindow::KeyMenuBar() const
{
	BView* top = fImpl->top_view();
	// Looks at direct children only, not at bars nested deeper. The top view is null once the
	// views have been deleted.
	for (int32 i = 0; top != nullptr && i < top->CountChildren(); i++) {
		if (auto* bar = dynamic_cast<BMenuBar*>(top->ChildAt(i)))
			return bar;
	}
	return nullptr;
}

void
BWindow::SetDefaultButton(BButton* button)
{
	// Not owned. WindowImpl::forget_view() clears it when the button leaves the tree, and
	// BView::KeyDown() invokes it on Enter.
	fImpl->defaultButton = button;
}

BButton*
BWindow::DefaultButton() const
{
	return fImpl->defaultButton;
}

void
BWindow::Activate(bool active)
{
	// Passing false does nothing: a window cannot give up activation through this call.
	if (active)
		platform::backend().window_activate(fImpl.get());
}

void
BWindow::UpdateIfNeeded()
{
	// The invalid region is guarded by the window's lock. Without it nothing is drawn here, and
	// the region waits for the regular update.
	if (IsLocked())
		fImpl->run_updates();
}

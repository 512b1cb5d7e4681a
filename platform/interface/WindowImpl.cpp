// The platform side of a window: its life, its frame and title, what the backend asks of it.
#include "WindowImpl.h"

#include "ViewGeometry.h"

#include "../kernel/Scheduler.h"

#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>

namespace platform {

std::vector<BWindow*>&
window_list()
{
	static auto& list = *new std::vector<BWindow*>;
	return list;
}

WindowImpl::WindowImpl(BWindow* window, BRect frame, const char* title, window_type type_,
					   uint32 flags_)
	: type(type_), flags(flags_), titleText(title != nullptr ? title : ""), fWindow(window),
	  fTopView(nullptr), fFrame(frame)
{
	static const bool kHooked = (sched::set_block_hook(flush_held_windows), true);
	(void)kHooked;
	fTopView = new BView(frame.OffsetToCopy(0, 0), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fTopView->_Attach(window);
	set_frame(frame);
}

WindowImpl::~WindowImpl()
{
	delete_views();
}

void
WindowImpl::delete_views()
{
	fPopups.clear();
	delete fTopView;
	fTopView = nullptr;
}

void
WindowImpl::set_frame(BRect frame)
{
	BRect old = fFrame;
	fFrame = frame;
	fFrameLeft = to_pixel(frame.left);
	fFrameTop = to_pixel(frame.top);
	fContentW = std::max(1, int(std::lround(frame.Width())) + 1);
	fContentH = std::max(1, int(std::lround(frame.Height())) + 1);
	if (old.Width() != frame.Width() || old.Height() != frame.Height()) {
		// A window of a new size (a new board) is shown from its top-left, wherever the
		// old one was scrolled to.
		fViewX = 0;
		fViewY = 0;
		if (fTopView != nullptr)
			fTopView->ResizeTo(frame.Width(), frame.Height());
	}
	update_viewport();
}

void
WindowImpl::moved_to(int left, int top)
{
	if (left == fFrameLeft.load() && top == fFrameTop.load())
		return;
	fFrame.OffsetTo(float(left), float(top));
	fFrameLeft = left;
	fFrameTop = top;
}

std::string
WindowImpl::title() const
{
	std::lock_guard<std::mutex> lock(fPointerMutex);
	return titleText;
}

void
WindowImpl::set_title(const char* title)
{
	std::lock_guard<std::mutex> lock(fPointerMutex);
	titleText = title != nullptr ? title : "";
}

bool
WindowImpl::resizable() const
{
	return !(flags & B_NOT_RESIZABLE);
}

bool
WindowImpl::modal() const
{
	return type == B_MODAL_WINDOW;
}

} // namespace platform

// Update passes: the invalid region, and Draw for each view that meets it, parents first.
#include "WindowImpl.h"

#include "ViewGeometry.h"

#include "../app/LooperState.h"
#include "../kernel/Scheduler.h"

#include <GraphicsDefs.h>
#include <View.h>
#include <Window.h>

namespace platform {

void
flush_held_windows()
{
	std::vector<WindowImpl*> held;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		if (sched::current_locks() == 0)
			return;
		thread_id me = sched::current_thread_locked();
		for (BWindow* window : window_list()) {
			if (window->_State()->owner == me)
				held.push_back(WindowImpl::of(window));
		}
	}
	// Held by this thread, none of them can go meanwhile.
	for (WindowImpl* impl : held)
		impl->flush_drawing();
}

void
WindowImpl::add_damage_locked(render::IRect surfaceRect)
{
	fBuffer.add_damage(surfaceRect);
}

render::IRect
WindowImpl::take_damage()
{
	return fBuffer.take_damage();
}

void
WindowImpl::invalidate(render::IRect windowRect)
{
	render::IRect limit{0, 0, fContentW.load() - 1, fContentH.load() - 1};
	for (const auto& popup : fPopups)
		limit = limit.unite(popup->area());
	windowRect = windowRect.intersect(limit);
	if (windowRect.empty())
		return;
	fInvalid = fInvalid.unite(windowRect);
	if (!fUpdatePosted) {
		fUpdatePosted = true;
		fWindow->PostMessage(kMsgUpdate);
	}
}

void
WindowImpl::run_updates()
{
	render::IRect invalid = fInvalid;
	fInvalid = {};
	fUpdatePosted = false;
	if (fTopView == nullptr)
		return;
	rgb_color back = fTopView->ViewColor();
	if (back != B_TRANSPARENT_32_BIT)
		fViewColor = render::rgb(back.red, back.green, back.blue);
	Pane shown[kMaxPanes];
	int count = panes(shown);
	render::IRect regions[kMaxPanes];
	for (int i = 0; i < count; i++)
		regions[i] = invalid.intersect(shown[i].window);
	// A pass per pane: a view's Draw is asked only for what one part of the window shows.
	// A Draw that sleeps shows nothing of the pass meanwhile.
	fInPass = true;
	for (int i = 0; i < count; i++) {
		if (!regions[i].empty())
			_Draw(fTopView, regions[i]);
	}
	_DrawPopups(invalid);
	fInPass = false;
}

void
WindowImpl::flush_drawing()
{
	if (fInPass)
		return;
	// A window of a new size shows nothing at it before all of it is drawn: the update the
	// resize asked for is drawn now, in the same commit.
	bool drawFirst;
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		drawFirst = fBuffer.resize_pending() && shown;
	}
	if (drawFirst && fUpdatePosted)
		run_updates();
	bool tell, resized;
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		tell = fBuffer.commit(&resized);
	}
	if (resized)
		backend().window_changed(this);
	else if (tell)
		backend().window_damaged(this);
	// A Draw may close a popup: index, and look again each time.
	for (size_t i = 0; i < fPopups.size(); i++) {
		Popup* popup = fPopups[i].get();
		if (!popup->drawn)
			continue;
		{
			std::lock_guard<std::mutex> lock(popup->surface_mutex());
			tell = popup->buffer().commit();
		}
		if (!popup->shown) {
			popup->shown = true;
			backend().window_shown(popup);
		} else if (tell) {
			backend().window_damaged(popup);
		}
	}
}

void
WindowImpl::_DrawPopups(render::IRect invalid)
{
	// A Draw may close a popup: index, and look again each time.
	for (size_t i = 0; i < fPopups.size(); i++) {
		Popup* popup = fPopups[i].get();
		render::IRect part = invalid.intersect(popup->area());
		if (part.empty())
			continue;
		_Draw(popup->view(), part);
		if (i < fPopups.size() && fPopups[i].get() == popup)
			popup->drawn = true;
	}
}

void
WindowImpl::_Draw(BView* view, render::IRect region)
{
	int ox, oy;
	render::IRect clip = view_window_rect(view, &ox, &oy).intersect(region);
	if (clip.empty())
		return;
	inUpdate = true;
	drawClip = clip;
	geometry_changed();
	BRect update(float(clip.left - ox), float(clip.top - oy), float(clip.right - ox),
				 float(clip.bottom - oy));
	rgb_color viewColor = view->ViewColor();
	if (viewColor != B_TRANSPARENT_32_BIT) {
		rgb_color high = view->HighColor();
		view->SetHighColor(viewColor);
		view->FillRect(update);
		view->SetHighColor(high);
	}
	if (view->Flags() & B_WILL_DRAW)
		view->Draw(update);
	inUpdate = false;
	geometry_changed();
	// A Draw may add or remove children: index, and look again each time. A child in a
	// popup is drawn by the popup's own pass.
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (!is_popped(view->ChildAt(i)))
			_Draw(view->ChildAt(i), region);
	}
}

} // namespace platform

// The platform side of a window: viewport and surface, invalid region, pointer and keys.
#include "WindowImpl.h"

#include "ViewGeometry.h"

#include "../app/LooperState.h"
#include "../kernel/Scheduler.h"

#include <AppDefs.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <MenuBar.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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
	if (fTopView != nullptr && (old.Width() != frame.Width() || old.Height() != frame.Height()))
		fTopView->ResizeTo(frame.Width(), frame.Height());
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

int
WindowImpl::viewport_width() const
{
	int w = std::min(fContentW.load(), std::max(1, backend().screen_width()));
	return fGivenW > 0 ? std::min(w, fGivenW) : w;
}

int
WindowImpl::viewport_height() const
{
	int h = std::min(fContentH.load(), std::max(1, backend().screen_height()));
	return fGivenH > 0 ? std::min(h, fGivenH) : h;
}

void
WindowImpl::set_given_size(int width, int height)
{
	fGivenW = std::max(0, width);
	fGivenH = std::max(0, height);
}

bool
WindowImpl::fit_screen()
{
	int w = viewport_width();
	int h = viewport_height();
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		if (w == surface.width && h == surface.height)
			return false;
	}
	update_viewport();
	return true;
}

int
WindowImpl::content_width() const
{
	return fContentW.load();
}

int
WindowImpl::content_height() const
{
	return fContentH.load();
}

render::IRect
WindowImpl::viewport() const
{
	int x = fViewX.load(), y = fViewY.load();
	const render::Surface& surface = fBuffer.front();
	return {x, y, x + surface.width - 1, y + surface.height - 1};
}

void
WindowImpl::update_viewport()
{
	int cw = fContentW.load(), ch = fContentH.load();
	int w = viewport_width();
	int h = viewport_height();
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		if (w != surface.width || h != surface.height)
			fBuffer.resize(w, h, render::rgb(216, 216, 216));
		fViewX = std::clamp(fViewX.load(), 0, cw - w);
		fViewY = std::clamp(fViewY.load(), 0, ch - h);
		fBuffer.damage_all();
	}
	geometry_changed();
	invalidate(viewport());
}

void
WindowImpl::set_viewport_origin(int x, int y)
{
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		x = std::clamp(x, 0, fContentW.load() - surface.width);
		y = std::clamp(y, 0, fContentH.load() - surface.height);
		if (x == fViewX.load() && y == fViewY.load())
			return;
		fViewX = x;
		fViewY = y;
	}
	geometry_changed();
	// Everything on the surface moved: draw what the viewport now shows.
	invalidate(viewport());
	backend().window_changed(this);
}

bool
WindowImpl::add_damage_locked(render::IRect surfaceRect)
{
	return fBuffer.add_damage(surfaceRect);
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
	render::IRect region = invalid.intersect(viewport());
	if (!region.empty()) {
		{
			std::lock_guard<std::mutex> lock(fSurfaceMutex);
			fBuffer.begin_pass();
		}
		_Draw(fTopView, region);
		bool tell;
		{
			std::lock_guard<std::mutex> lock(fSurfaceMutex);
			tell = fBuffer.end_pass();
		}
		if (tell)
			backend().window_damaged(this);
	}
	// A Draw may close a popup: index, and look again each time.
	for (size_t i = 0; i < fPopups.size(); i++) {
		Popup* popup = fPopups[i].get();
		render::IRect part = invalid.intersect(popup->area());
		if (part.empty())
			continue;
		{
			std::lock_guard<std::mutex> lock(popup->surface_mutex());
			popup->buffer().begin_pass();
		}
		_Draw(popup->view(), part);
		if (i >= fPopups.size() || fPopups[i].get() != popup)
			continue;
		bool tell;
		{
			std::lock_guard<std::mutex> lock(popup->surface_mutex());
			tell = popup->buffer().end_pass();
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
WindowImpl::_Draw(BView* view, render::IRect region)
{
	if (view->IsHidden())
		return;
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

bool
WindowImpl::open_popup(BView* view, BRect keepClear)
{
	render::IRect screen;
	if (view == nullptr || view->Parent() != fTopView || is_popped(view) ||
		!backend().popup_area(this, &screen))
		return false;
	BRect frame = view->Frame();
	int left = to_pixel(frame.left), top = to_pixel(frame.top);
	render::IRect rect{left, top, left + int(std::lround(frame.Width())),
					   top + int(std::lround(frame.Height()))};
	// Onto the screen: first its right and bottom edges, then, for a popup larger than the
	// screen, its left and top ones. One that does not fit below what it must keep clear
	// (a menu's title) goes above it where it fits there.
	render::IRect onSurface = rect.offset(-fViewX.load(), -fViewY.load());
	int dx = 0, dy = 0;
	if (onSurface.right > screen.right)
		dx = screen.right - onSurface.right;
	if (onSurface.left + dx < screen.left)
		dx = screen.left - onSurface.left;
	if (onSurface.bottom > screen.bottom) {
		dy = screen.bottom - onSurface.bottom;
		int clearTop = to_pixel(keepClear.top) - fViewY.load();
		if (keepClear.IsValid() && onSurface.top >= clearTop &&
			clearTop - onSurface.height() >= screen.top)
			dy = clearTop - onSurface.height() - onSurface.top;
	}
	if (onSurface.top + dy < screen.top)
		dy = screen.top - onSurface.top;
	view->MoveTo(BPoint(float(left + dx), float(top + dy)));
	rect = rect.offset(dx, dy);
	fPopups.push_back(std::make_unique<Popup>(this, view, rect));
	geometry_changed();
	invalidate(rect);
	return true;
}

void
WindowImpl::close_popup(BView* view)
{
	auto it = std::find_if(fPopups.begin(), fPopups.end(),
						   [&](const auto& popup) { return popup->view() == view; });
	if (it == fPopups.end())
		return;
	// Out of the list first: the backend may wait for the main thread, which never needs
	// the window's lock.
	std::unique_ptr<Popup> popup = std::move(*it);
	fPopups.erase(it);
	geometry_changed();
	popup.reset();
}

bool
WindowImpl::is_popped(const BView* view) const
{
	for (const auto& popup : fPopups) {
		if (popup->view() == view)
			return true;
	}
	return false;
}

DrawLayer*
WindowImpl::layer_of(const BView* view)
{
	if (!fPopups.empty()) {
		for (const BView* v = view; v != nullptr; v = v->Parent()) {
			for (const auto& popup : fPopups) {
				if (popup->view() == v)
					return popup.get();
			}
		}
	}
	return this;
}

std::vector<Popup*>
WindowImpl::popups() const
{
	std::vector<Popup*> list;
	for (const auto& popup : fPopups)
		list.push_back(popup.get());
	return list;
}

void
WindowImpl::forget_view(BView* view)
{
	close_popup(view);
	if (fGrab == view) {
		fGrab = nullptr;
		fGrabFromPress = false;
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
}

void
WindowImpl::release_pointer()
{
	fGrab = nullptr;
	fGrabFromPress = false;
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
	if (view->IsHidden())
		return;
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

BView*
WindowImpl::_ViewAt(BView* view, BPoint where)
{
	for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
		BView* child = view->ChildAt(i);
		if (child->IsHidden())
			continue;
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
		std::unique_ptr<BMessage> next;
		{
			std::lock_guard<std::mutex> lock(sched::mutex());
			auto& queue = fWindow->_State()->queue;
			// The next press or release comes in order, each with its own position; of the
			// moves before it only the latest counts. A mouse sends up to 8,000 moves a
			// second and a press polls 50 times a second: one move per poll would leave the
			// press seconds behind the hand.
			auto latestMove = queue.end();
			auto change = queue.end();
			for (auto it = queue.begin(); it != queue.end(); ++it) {
				uint32 what = (*it)->what;
				if (what == B_MOUSE_MOVED) {
					latestMove = it;
				} else if (what == B_MOUSE_DOWN || what == B_MOUSE_UP) {
					change = it;
					break;
				}
			}
			auto taken = latestMove != queue.end() ? latestMove : change;
			if (taken != queue.end()) {
				next = std::move(*taken);
				auto last = std::next(taken);
				auto kept = std::remove_if(queue.begin(), last, [](const auto& message) {
					return message == nullptr || message->what == B_MOUSE_MOVED;
				});
				queue.erase(kept, last);
			}
		}
		if (next) {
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
WindowImpl::dispatch_pointer(BMessage* message)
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
	}
}

void
WindowImpl::dispatch_key(BMessage* message)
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

void
WindowImpl::deliver_mouse_down(int x, int y, uint32_t buttons, uint32_t modifiers, int clicks)
{
	BMessage message(B_MOUSE_DOWN);
	message.AddPoint("where", BPoint(float(x), float(y)));
	message.AddInt32("buttons", int32(buttons));
	message.AddInt32("modifiers", int32(modifiers));
	message.AddInt32("clicks", clicks);
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		fLatestWhere.Set(float(x), float(y));
		fLatestButtons = buttons;
	}
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_mouse_up(int x, int y, uint32_t buttons, uint32_t modifiers)
{
	BMessage message(B_MOUSE_UP);
	message.AddPoint("where", BPoint(float(x), float(y)));
	message.AddInt32("buttons", int32(buttons));
	message.AddInt32("modifiers", int32(modifiers));
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		fLatestWhere.Set(float(x), float(y));
		fLatestButtons = buttons;
	}
	fWindow->PostMessage(&message);
}

void
WindowImpl::deliver_mouse_moved(int x, int y, uint32_t buttons)
{
	BMessage message(B_MOUSE_MOVED);
	message.AddPoint("where", BPoint(float(x), float(y)));
	message.AddInt32("buttons", int32(buttons));
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		fLatestWhere.Set(float(x), float(y));
		fLatestButtons = buttons;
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

// The test controls' driver of the headless backend: input delivered to the window (or the
// popup over the point) as a display server would, pixels read from the window's surface.
#include "TestDriver.h"

#include "../backend/headless/HeadlessBackend.h"
#include "../interface/Popup.h"
#include "../interface/WindowImpl.h"

#include <InputCodes.h>
#include <Window.h>

#include <algorithm>
#include <mutex>

namespace platform::test {

namespace {

// Feeds scripted input straight into a window or one of its popups and reads colours back from
// their surfaces. A pointer event first has its receiver picked: the window under the point while
// nothing is held, and otherwise the one that took the press, remembered in fPressed until the
// release. Coordinates are then shifted into that receiver's own space before delivery. Read-back
// takes the opposite route, from a window point to a popup's surface or through the window's panes
// to its own surface, and holds the surface's mutex while reading.
rgb_color
color_of(render::pixel p)
{
	// Red, green and blue sit in bits 16-23, 8-15 and 0-7: 0x102030 gives 16, 32, 48. Bits above
	// those are dropped.
	return make_color(uint8(p >> 16), uint8(p >> 8), uint8(p));
}

class HeadlessDriver final : public TestDriver {
public:
	void set_screen_size(int width, int height) override
	{
		headless::set_screen_size(width, height);
	}
	bool set_popups(bool available) override
	{
		headless::set_popups(available);
		return true;
	}

	void pointer(BWindow* window, Pointer what, BPoint where, uint32 buttons) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		BPoint local;
		WindowPeer* target = pointer_target(window, where, &local);
		int x = int(local.x), y = int(local.y);
		switch (what) {
		case Pointer::Move:
			// A move keeps the buttons held as they are.
			target->deliver_mouse_moved(x, y, impl->latest_buttons());
			break;
		case Pointer::Down:
			// Only the first button of a press takes the pointer. A second one pressed meanwhile
			// leaves fPressed as it is, so both go to the same receiver.
			if (impl->latest_buttons() == 0)
				fPressed = target;
			target->deliver_mouse_down(x, y, buttons, 0, 1);
			break;
		case Pointer::Up:
			// `buttons` is the mask left after the release: going from 3 to 1 keeps fPressed,
			// going to 0 clears it. The target was chosen above, so this last release still
			// reaches the receiver of the press.
			if (buttons == 0)
				fPressed = nullptr;
			target->deliver_mouse_up(x, y, buttons, 0);
			break;
		}
	}
	bool touch(BWindow* window, Pointer what, BPoint where) override
	{
		BPoint local;
		WindowPeer* target = pointer_target(window, where, &local);
		PointerEvent event{PointerEvent::Moved, int(local.x), int(local.y), 0};
		event.touch = true;
		switch (what) {
		case Pointer::Move:
			event.buttons = B_PRIMARY_MOUSE_BUTTON;
			break;
		case Pointer::Down:
			fPressed = target;
			event.kind = PointerEvent::Down;
			event.buttons = B_PRIMARY_MOUSE_BUTTON;
			event.clicks = 1;
			break;
		case Pointer::Up:
			fPressed = nullptr;
			event.kind = PointerEvent::Up;
			break;
		}
		target->deliver_pointer(event);
		return true;
	}
	void key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey) override
	{
		WindowImpl::of(window)->deliver_key_down(bytes, modifiers, rawKey);
	}
	void text(BWindow* window, const char* utf8) override
	{
		// The whole string travels in a single key-down, with no modifiers and no raw key.
		WindowImpl::of(window)->deliver_key_down(utf8, 0, 0);
	}
	void close_box(BWindow* window) override { WindowImpl::of(window)->deliver_close_request(); }
	void set_active(BWindow* window, bool active) override
	{
		WindowImpl::of(window)->deliver_activated(active);
	}
	void scroll_to(BWindow* window, int x, int y) override
	{
		WindowImpl::of(window)->scroll_to(x, y);
	}
	void scroll_by(BWindow* window, int dx, int dy) override
	{
		WindowImpl::of(window)->scroll_by(dx, dy);
	}

	rgb_color pixel(BWindow* window, int x, int y) override
	{
		if (Popup* popup = popup_at(window, BPoint(float(x), float(y)))) {
			std::lock_guard<std::mutex> lock(popup->surface_mutex());
			// The point becomes relative to the popup's corner: with its area at left 100, top 50,
			// window point (120, 60) reads (20, 10).
			render::Surface s = popup->surface();
			render::IRect area = popup->area();
			return color_of(s.at(x - area.left, y - area.top));
		}
		int sx = 0, sy = 0;
		if (!window_to_surface(WindowImpl::of(window), x, y, &sx, &sy))
			return make_color(0, 0, 0, 0);
		return surface_pixel(window, sx, sy);
	}
	rgb_color surface_pixel(BWindow* window, int x, int y) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		std::lock_guard<std::mutex> lock(impl->surface_mutex());
		render::Surface s = impl->surface();
		// Checked under the same lock as the read, so the bounds belong to the surface being read.
		if (x < 0 || y < 0 || x >= s.width || y >= s.height)
			return make_color(0, 0, 0, 0);
		return color_of(s.at(x, y));
	}
	int surface_width(BWindow* window) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		std::lock_guard<std::mutex> lock(impl->surface_mutex());
		return impl->surface().width;
	}
	int surface_height(BWindow* window) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		std::lock_guard<std::mutex> lock(impl->surface_mutex());
		return impl->surface().height;
	}
	int frames(BWindow* window) override { return headless::frames(WindowImpl::of(window)); }
	std::string clipboard() override { return headless::clipboard(); }

private:
	// The popup of the window that shows `where` (window coordinates), or null.
	static Popup* popup_at(BWindow* window, BPoint where)
	{
		WindowImpl* impl = WindowImpl::of(window);
		std::vector<WindowPeer*> popups = watched(true);
		// Walks from the back of the list, so where popups overlap the later one wins.
		for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
			if ((*it)->popup_owner() != impl)
				continue;
			Popup* popup = static_cast<Popup*>(*it);
			if (popup->area().contains(int(where.x), int(where.y)))
				return popup;
		}
		return nullptr;
	}
	static bool popup_alive(WindowPeer* peer)
	{
		// Compares addresses without dereferencing `peer`, which may point to a popup that is
		// already gone.
		std::vector<WindowPeer*> popups = watched(true);
		return std::find(popups.begin(), popups.end(), peer) != popups.end();
	}

	// As a display server does: with no button held, the window under the pointer gets the
	// event; from a press to its release, the window that got the press (its own
	// coordinates, wherever the pointer is).
	WindowPeer* pointer_target(BWindow* window, BPoint where, BPoint* local)
	{
		WindowImpl* impl = WindowImpl::of(window);
		WindowPeer* target = impl;
		// With a button held, a press taken by the window stays with it even over a popup, and a
		// press whose popup has closed falls back to the window.
		if (impl->latest_buttons() == 0 || fPressed == nullptr)
			target = popup_at(window, where);
		else if (fPressed != impl && popup_alive(fPressed))
			target = fPressed;
		if (target == nullptr)
			target = impl;
		*local = where;
		// A drag may leave the popup, so local values can be negative: left 100 and a pointer at
		// 90 give -10.
		if (target != impl) {
			render::IRect area = static_cast<Popup*>(target)->area();
			local->x -= float(area.left);
			local->y -= float(area.top);
		}
		return target;
	}

	WindowPeer* fPressed = nullptr; // the test thread only
};

} // namespace

// Tries the window's panes in order and takes the first that contains the point, adding that
// pane's offset: dx of -40 turns x 100 into 60. When none contains it, the result is false and
// `sx` and `sy` are left untouched.
bool
window_to_surface(const WindowImpl* window, int x, int y, int* sx, int* sy)
{
	DrawLayer::Pane shown[DrawLayer::kMaxPanes];
	int count = window->panes(shown);
	for (int i = 0; i < count; i++) {
		if (shown[i].window.contains(x, y)) {
			*sx = x + shown[i].dx;
			*sy = y + shown[i].dy;
			return true;
		}
	}
	return false;
}

TestDriver*
make_headless_driver()
{
	return new HeadlessDriver();
}

} // namespace platform::test

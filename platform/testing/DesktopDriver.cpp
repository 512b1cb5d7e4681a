// The test controls' driver of the desktop backend: input pushed through its seam in device
// pixels, as a page pushes it, and pixels read back from what it presented on an in-memory
// screen.
#include "TestDriver.h"

#include "../backend/desktop/DesktopBackend.h"
#include "../interface/WindowImpl.h"

#include <Headless.h>
#include <InputCodes.h>
#include <Window.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::test {

namespace {

using desktop::Input;

// What the page's canvas would show: only the rectangles presented are copied, so what was
// composed but never presented stays unseen.
class MemoryScreen final : public desktop::Screen {
public:
	void resize(int width, int height)
	{
		fWidth = width;
		fHeight = height;
		fPixels.assign(size_t(width) * size_t(height), 0);
	}
	void present(const uint8_t* rgba, int stride, int x, int y, int width, int height) override
	{
		// The whole desktop comes after a resize, whoever pushed it.
		if (x == 0 && y == 0 && width == stride / 4 && (width != fWidth || height != fHeight))
			resize(width, height);
		for (int row = std::max(0, y); row < std::min(fHeight, y + height); row++) {
			for (int col = std::max(0, x); col < std::min(fWidth, x + width); col++) {
				const uint8_t* p = rgba + size_t(row) * size_t(stride) + size_t(col) * 4;
				fPixels[size_t(row) * size_t(fWidth) + col] =
					uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
			}
		}
	}
	// 0x00RRGGBB; false outside the screen.
	bool at(int x, int y, uint32_t* rgb) const
	{
		if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
			return false;
		*rgb = fPixels[size_t(y) * size_t(fWidth) + x];
		return true;
	}

private:
	int fWidth = 0;
	int fHeight = 0;
	std::vector<uint32_t> fPixels;
};

MemoryScreen&
memory_screen()
{
	static MemoryScreen& screen = *new MemoryScreen;
	return screen;
}

// The desktop for a usable area of width x height window pixels: the area and the frame
// around a window that fills it.
void
desktop_for(int width, int height, int scale, int* deviceW, int* deviceH)
{
	*deviceW = (std::max(1, width) + 2 * desktop::kBorder) * scale;
	*deviceH = (std::max(1, height) + desktop::kTitle + desktop::kBorder) * scale;
}

class DesktopDriver final : public TestDriver {
public:
	explicit DesktopDriver(desktop::DesktopBackend& backend) : fDesk(backend) {}

	bool drain() override { return fDesk.test_drain(); }

	void set_screen_size(int width, int height) override
	{
		int scale = fDesk.test_scale();
		Input input;
		input.kind = Input::Resize;
		desktop_for(width, height, scale, &input.width, &input.height);
		input.scale = scale;
		memory_screen().resize(input.width, input.height);
		desktop::push(input);
	}
	// Menus are always drawn inside their window.
	bool set_popups(bool available) override { return !available; }

	void pointer(BWindow* window, Pointer what, BPoint where, uint32 buttons) override
	{
		settle();
		Input input;
		input.kind = what == Pointer::Move   ? Input::PointerMove
					 : what == Pointer::Down ? Input::PointerDown
											 : Input::PointerUp;
		device_point(window, where, &input.x, &input.y);
		input.buttons = what == Pointer::Move ? fHeld : buttons;
		fHeld = input.buttons;
		desktop::push(input);
	}
	// One finger, always the same, as the page reports it.
	bool touch(BWindow* window, Pointer what, BPoint where) override
	{
		settle();
		Input input;
		input.kind = what == Pointer::Move   ? Input::TouchMove
					 : what == Pointer::Down ? Input::TouchStart
											 : Input::TouchEnd;
		input.touch = 1;
		device_point(window, where, &input.x, &input.y);
		desktop::push(input);
		return true;
	}
	void key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey) override
	{
		Input input;
		input.kind = Input::Key;
		strncpy(input.bytes, bytes, sizeof(input.bytes) - 1);
		input.modifiers = modifiers;
		input.rawKey = rawKey;
		to_window(window, input);
	}
	void text(BWindow* window, const char* utf8) override { key(window, utf8, 0, 0); }

	void close_box(BWindow* window) override
	{
		settle();
		desktop::DesktopBackend::Placed frame;
		if (!placed(window, &frame))
			return;
		render::IRect box = frame.close_box();
		click_at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
	}
	// Focus comes as the player gives it: a click on a part of the window's title bar that no
	// other window covers (else as the program asks for it); it goes as the page loses the
	// keyboard.
	void set_active(BWindow* window, bool active) override
	{
		Input focus;
		focus.kind = Input::Focus;
		focus.on = active;
		desktop::push(focus);
		settle();
		WindowImpl* impl = WindowImpl::of(window);
		desktop::DesktopBackend::Placed frame;
		if (!active || fDesk.test_active() == impl || !placed(window, &frame))
			return;
		render::IRect bar = frame.title_bar();
		for (int x = bar.left; x < frame.close_box().left; x++) {
			if (fDesk.test_window_at(x, bar.top + 1) == impl) {
				click_at(x, bar.top + 1);
				return;
			}
		}
		window->Activate();
		settle();
	}
	// Home and End reach the edges of a window that does not fit; any other place has no key
	// of its own and is asked of the window directly.
	void scroll_to(BWindow* window, int x, int y) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		int maxX = impl->content_width() - surface_width(window);
		int maxY = impl->content_height() - surface_height(window);
		bool keys = (maxX > 0 || maxY > 0) && (x == kKeepAxis || x == 0 || x >= maxX) &&
					(y == kKeepAxis || y == 0 || y >= maxY);
		if (!keys) {
			impl->scroll_to(x, y);
			return;
		}
		Input input;
		input.kind = Input::Key;
		if (y != kKeepAxis) {
			input.bytes[0] = y == 0 ? B_HOME : B_END;
			to_window(window, input);
		}
		if (x != kKeepAxis) {
			input.bytes[0] = x == 0 ? B_HOME : B_END;
			input.modifiers = B_SHIFT_KEY;
			to_window(window, input);
		}
	}
	// The wheel over the middle of the window, by the pixels asked.
	void scroll_by(BWindow* window, int dx, int dy) override
	{
		settle();
		desktop::DesktopBackend::Placed frame;
		if (!placed(window, &frame))
			return;
		Input input;
		input.kind = Input::Wheel;
		render::IRect content = frame.content();
		device_of((content.left + content.right) / 2, (content.top + content.bottom) / 2, &input.x,
				  &input.y);
		input.dx = dx;
		input.dy = dy;
		desktop::push(input);
	}

	rgb_color pixel(BWindow* window, int x, int y) override
	{
		settle();
		int sx, sy;
		if (!window_to_surface(WindowImpl::of(window), x, y, &sx, &sy))
			return make_color(0, 0, 0, 0);
		return shown(window, sx, sy);
	}
	rgb_color surface_pixel(BWindow* window, int x, int y) override
	{
		settle();
		return shown(window, x, y);
	}
	rgb_color screen_pixel(int x, int y) override
	{
		settle();
		return block(x * fDesk.test_scale(), y * fDesk.test_scale());
	}
	int surface_width(BWindow* window) override
	{
		settle();
		desktop::DesktopBackend::Placed frame;
		return placed(window, &frame) ? frame.width : 0;
	}
	int surface_height(BWindow* window) override
	{
		settle();
		desktop::DesktopBackend::Placed frame;
		return placed(window, &frame) ? frame.height : 0;
	}
	int frames(BWindow* window) override
	{
		settle();
		return fDesk.test_frames(WindowImpl::of(window));
	}
	std::string clipboard() override { return fDesk.clipboard_text(); }

private:
	bool placed(BWindow* window, desktop::DesktopBackend::Placed* frame)
	{
		render::IRect content;
		if (!fDesk.test_placed(WindowImpl::of(window), &content))
			return false;
		frame->x = content.left;
		frame->y = content.top;
		frame->width = content.width();
		frame->height = content.height();
		return true;
	}
	// The middle of the desktop pixel's block of device pixels.
	void device_of(int x, int y, int* dx, int* dy)
	{
		int scale = fDesk.test_scale();
		*dx = x * scale + scale / 2;
		*dy = y * scale + scale / 2;
	}
	// The device point that shows the window point `where` (outside the window's panes, as if
	// the viewport went on).
	void device_point(BWindow* window, BPoint where, int* dx, int* dy)
	{
		WindowImpl* impl = WindowImpl::of(window);
		int x = int(where.x), y = int(where.y), sx, sy;
		if (!window_to_surface(impl, x, y, &sx, &sy)) {
			sx = x - impl->viewport_x();
			sy = y - impl->viewport_y();
		}
		desktop::DesktopBackend::Placed frame;
		placed(window, &frame);
		device_of(frame.x + sx, frame.y + sy, dx, dy);
	}
	void click_at(int x, int y)
	{
		Input input;
		input.kind = Input::PointerDown;
		device_of(x, y, &input.x, &input.y);
		input.buttons = B_PRIMARY_MOUSE_BUTTON;
		desktop::push(input);
		input.kind = Input::PointerUp;
		input.buttons = 0;
		desktop::push(input);
		settle();
	}
	// Keys go to the front window: a test that types into another first gives it the focus.
	void to_window(BWindow* window, const Input& input)
	{
		settle();
		if (fDesk.test_active() != WindowImpl::of(window))
			set_active(window, true);
		desktop::push(input);
	}
	// What the screen shows at the window's surface point (sx, sy).
	rgb_color shown(BWindow* window, int sx, int sy)
	{
		desktop::DesktopBackend::Placed frame;
		if (!placed(window, &frame) || sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height)
			return make_color(0, 0, 0, 0);
		int scale = fDesk.test_scale();
		return block((frame.x + sx) * scale, (frame.y + sy) * scale);
	}
	// The window pixel whose block of device pixels starts at (px, py).
	rgb_color block(int px, int py)
	{
		int scale = fDesk.test_scale();
		uint32_t first = 0;
		if (!memory_screen().at(px, py, &first))
			return make_color(0, 0, 0, 0);
		bool uniform = true;
		for (int dy = 0; dy < scale; dy++) {
			for (int dx = 0; dx < scale; dx++) {
				uint32_t other = 0;
				uniform = uniform && memory_screen().at(px + dx, py + dy, &other) && other == first;
			}
		}
		uint8 r = uint8(first >> 16), g = uint8(first >> 8), b = uint8(first);
		// A block of two colours is no window pixel: answered as none that a test expects.
		if (!uniform)
			return make_color(uint8(~r), uint8(~g), uint8(~b), 0);
		return make_color(r, g, b);
	}

	desktop::DesktopBackend& fDesk;
	uint32 fHeld = 0; // the buttons held, as the kit counts them
};

} // namespace

void
attach_desktop_screen(int scale)
{
	int width, height;
	desktop_for(1920, 1080, scale, &width, &height);
	memory_screen().resize(width, height);
	desktop::attach(&memory_screen(), width, height, scale);
}

TestDriver*
make_desktop_driver(Backend& desktop)
{
	return new DesktopDriver(static_cast<desktop::DesktopBackend&>(desktop));
}

} // namespace platform::test

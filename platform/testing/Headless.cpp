// Test controls on the headless backend: scripted input, read-back and PNG dumps.
#include <Headless.h>

#include "../backend/headless/HeadlessBackend.h"
#include "../interface/WindowImpl.h"

#include <InterfaceDefs.h>
#include <Window.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::test {

using platform::WindowImpl;

void
set_screen_size(int width, int height)
{
	headless::set_screen_size(width, height);
}

void
mouse_move(BWindow* window, BPoint where)
{
	WindowImpl* impl = WindowImpl::of(window);
	// A move keeps the buttons held as they are.
	impl->deliver_mouse_moved(int(where.x), int(where.y), impl->latest_buttons());
	settle();
}

void
mouse_down(BWindow* window, BPoint where, uint32 buttons)
{
	WindowImpl::of(window)->deliver_mouse_down(int(where.x), int(where.y), buttons, 0, 1);
	settle();
}

void
mouse_up(BWindow* window, BPoint where, uint32 buttons)
{
	WindowImpl::of(window)->deliver_mouse_up(int(where.x), int(where.y), buttons, 0);
	settle();
}

void
click(BWindow* window, BPoint where, uint32 button)
{
	mouse_down(window, where, button);
	mouse_up(window, where, 0);
}

void
key(BWindow* window, const char* bytes, uint32 modifiers)
{
	WindowImpl::of(window)->deliver_key_down(bytes, modifiers, 0);
	settle();
}

void
type_text(BWindow* window, const char* utf8)
{
	// One key per character (UTF-8 sequences stay whole).
	for (const char* p = utf8; *p != '\0';) {
		size_t n = 1;
		while ((p[n] & 0xc0) == 0x80)
			n++;
		std::string one(p, n);
		WindowImpl::of(window)->deliver_key_down(one.c_str(), 0, 0);
		p += n;
	}
	settle();
}

void
close_box(BWindow* window)
{
	WindowImpl::of(window)->deliver_close_request();
	settle();
}

void
scroll_to(BWindow* window, int x, int y)
{
	WindowImpl::of(window)->scroll_to(x, y);
	settle();
}

std::vector<BWindow*>
windows()
{
	std::vector<BWindow*> list;
	for (WindowPeer* peer : headless::shown_windows())
		list.push_back(static_cast<WindowImpl*>(peer)->window());
	return list;
}

BWindow*
find_window(const char* title)
{
	for (WindowPeer* peer : headless::shown_windows()) {
		if (peer->title() == title)
			return static_cast<WindowImpl*>(peer)->window();
	}
	return nullptr;
}

rgb_color
pixel(BWindow* window, int x, int y)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::lock_guard<std::mutex> lock(impl->surface_mutex());
	render::Surface s = impl->surface();
	int sx = x - impl->viewport_x(), sy = y - impl->viewport_y();
	if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height)
		return make_color(0, 0, 0, 0);
	render::pixel p = s.at(sx, sy);
	return make_color(uint8(p >> 16), uint8(p >> 8), uint8(p));
}

int
surface_width(BWindow* window)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::lock_guard<std::mutex> lock(impl->surface_mutex());
	return impl->surface().width;
}

int
surface_height(BWindow* window)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::lock_guard<std::mutex> lock(impl->surface_mutex());
	return impl->surface().height;
}

int
viewport_x(BWindow* window)
{
	return WindowImpl::of(window)->viewport_x();
}

int
viewport_y(BWindow* window)
{
	return WindowImpl::of(window)->viewport_y();
}

bool
write_png(BWindow* window, const std::string& path)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::vector<uint8_t> rgb;
	int w, h;
	{
		std::lock_guard<std::mutex> lock(impl->surface_mutex());
		render::Surface s = impl->surface();
		w = s.width;
		h = s.height;
		rgb.resize(size_t(w) * h * 3);
		for (int y = 0; y < h; y++) {
			for (int x = 0; x < w; x++) {
				render::pixel p = s.at(x, y);
				uint8_t* d = &rgb[(size_t(y) * w + x) * 3];
				d[0] = uint8_t(p >> 16);
				d[1] = uint8_t(p >> 8);
				d[2] = uint8_t(p);
			}
		}
	}
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = png_uint_32(w);
	image.height = png_uint_32(h);
	image.format = PNG_FORMAT_RGB;
	return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), w * 3, nullptr) != 0;
}

std::string
clipboard()
{
	return headless::clipboard();
}

} // namespace platform::test

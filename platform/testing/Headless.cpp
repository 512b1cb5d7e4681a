// Test controls on the headless backend: scripted input, read-back and PNG dumps.
#include <Headless.h>

#include "../backend/headless/HeadlessBackend.h"
#include "../interface/WindowImpl.h"

#include <InterfaceDefs.h>
#include <Window.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::test {

using platform::Popup;
using platform::WindowImpl;

namespace {

// The popup of the window that shows `where` (window coordinates), or null.
Popup*
popup_at(BWindow* window, BPoint where)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::vector<WindowPeer*> popups = headless::shown_popups();
	for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
		if ((*it)->popup_owner() != impl)
			continue;
		Popup* popup = static_cast<Popup*>(*it);
		if (popup->area().contains(int(where.x), int(where.y)))
			return popup;
	}
	return nullptr;
}

bool
popup_alive(WindowPeer* peer)
{
	std::vector<WindowPeer*> popups = headless::shown_popups();
	return std::find(popups.begin(), popups.end(), peer) != popups.end();
}

// As a display server does: with no button held, the window under the pointer gets the
// event; from a press to its release, the window that got the press (its own
// coordinates, wherever the pointer is).
WindowPeer* gPressed = nullptr; // test thread only

WindowPeer*
pointer_target(BWindow* window, BPoint where, BPoint* local)
{
	WindowImpl* impl = WindowImpl::of(window);
	WindowPeer* target = impl;
	if (impl->latest_buttons() == 0 || gPressed == nullptr)
		target = popup_at(window, where);
	else if (gPressed != impl && popup_alive(gPressed))
		target = gPressed;
	if (target == nullptr)
		target = impl;
	*local = where;
	if (target != impl) {
		render::IRect area = static_cast<Popup*>(target)->area();
		local->x -= float(area.left);
		local->y -= float(area.top);
	}
	return target;
}

} // namespace

void
set_screen_size(int width, int height)
{
	headless::set_screen_size(width, height);
}

void
set_popups(bool available)
{
	headless::set_popups(available);
}

void
mouse_move(BWindow* window, BPoint where)
{
	WindowImpl* impl = WindowImpl::of(window);
	BPoint local;
	WindowPeer* target = pointer_target(window, where, &local);
	// A move keeps the buttons held as they are.
	target->deliver_mouse_moved(int(local.x), int(local.y), impl->latest_buttons());
	settle();
}

void
mouse_down(BWindow* window, BPoint where, uint32 buttons)
{
	BPoint local;
	WindowPeer* target = pointer_target(window, where, &local);
	if (WindowImpl::of(window)->latest_buttons() == 0)
		gPressed = target;
	target->deliver_mouse_down(int(local.x), int(local.y), buttons, 0, 1);
	settle();
}

void
mouse_up(BWindow* window, BPoint where, uint32 buttons)
{
	BPoint local;
	WindowPeer* target = pointer_target(window, where, &local);
	if (buttons == 0)
		gPressed = nullptr;
	target->deliver_mouse_up(int(local.x), int(local.y), buttons, 0);
	settle();
}

void
click(BWindow* window, BPoint where, uint32 button)
{
	mouse_down(window, where, button);
	mouse_up(window, where, 0);
}

void
key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey)
{
	WindowImpl::of(window)->deliver_key_down(bytes, modifiers, rawKey);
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
set_active(BWindow* window, bool active)
{
	WindowImpl::of(window)->deliver_activated(active);
	settle();
}

void
scroll_to(BWindow* window, int x, int y)
{
	WindowImpl::of(window)->scroll_to(x, y);
	settle();
}

static_assert(kKeepAxis == WindowPeer::kKeepAxis);

void
scroll_by(BWindow* window, int dx, int dy)
{
	WindowImpl::of(window)->scroll_by(dx, dy);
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

std::vector<BRect>
popups(BWindow* window)
{
	std::vector<BRect> list;
	WindowImpl* impl = WindowImpl::of(window);
	for (WindowPeer* peer : headless::shown_popups()) {
		if (peer->popup_owner() != impl)
			continue;
		render::IRect r = static_cast<Popup*>(peer)->area();
		list.push_back(BRect(float(r.left), float(r.top), float(r.right), float(r.bottom)));
	}
	return list;
}

rgb_color
pixel(BWindow* window, int x, int y)
{
	if (Popup* popup = popup_at(window, BPoint(float(x), float(y)))) {
		std::lock_guard<std::mutex> lock(popup->surface_mutex());
		render::Surface s = popup->surface();
		render::IRect area = popup->area();
		render::pixel p = s.at(x - area.left, y - area.top);
		return make_color(uint8(p >> 16), uint8(p >> 8), uint8(p));
	}
	WindowImpl* impl = WindowImpl::of(window);
	std::lock_guard<std::mutex> lock(impl->surface_mutex());
	render::Surface s = impl->surface();
	platform::DrawLayer::Pane shown[platform::DrawLayer::kMaxPanes];
	int count = impl->panes(shown);
	for (int i = 0; i < count; i++) {
		if (!shown[i].window.contains(x, y))
			continue;
		render::pixel p = s.at(x + shown[i].dx, y + shown[i].dy);
		return make_color(uint8(p >> 16), uint8(p >> 8), uint8(p));
	}
	return make_color(0, 0, 0, 0);
}

rgb_color
surface_pixel(BWindow* window, int x, int y)
{
	WindowImpl* impl = WindowImpl::of(window);
	std::lock_guard<std::mutex> lock(impl->surface_mutex());
	render::Surface s = impl->surface();
	if (x < 0 || y < 0 || x >= s.width || y >= s.height)
		return make_color(0, 0, 0, 0);
	render::pixel p = s.at(x, y);
	return make_color(uint8(p >> 16), uint8(p >> 8), uint8(p));
}

std::vector<std::string>
notices()
{
	return headless::notices();
}

BPoint
window_point(BWindow* window, int x, int y)
{
	int wx, wy;
	WindowImpl::of(window)->surface_to_window(x, y, &wx, &wy);
	return BPoint(float(wx), float(wy));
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

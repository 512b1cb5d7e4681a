// What the test controls need of each backend: scripted input through the backend's own
// input path, pixels read back from what it presented, and its main thread's turn (internal
// to platform/testing).
#pragma once

#include "../backend/Backend.h"

#include <GraphicsDefs.h>
#include <Point.h>
#include <SupportDefs.h>

#include <cstdint>
#include <string>
#include <vector>

class BWindow;
namespace platform {
class WindowImpl;
}
struct SDL_Window;

namespace platform::test {

class TestDriver {
public:
	virtual ~TestDriver() = default;

	// Main thread: carries out what is queued for the display; true when it did anything.
	virtual bool drain() { return false; }
	virtual void set_screen_size(int width, int height) = 0;
	// Whether open menus can have windows of their own; false where the display has none.
	virtual bool set_popups(bool available) = 0;

	enum class Pointer { Move, Down, Up };
	virtual void pointer(BWindow* window, Pointer what, BPoint where, uint32 buttons) = 0;
	// A finger, as the primary button with its press marked; false where the backend makes no
	// touches (SDL turns its touches into a mouse of its own).
	virtual bool touch(BWindow* window, Pointer what, BPoint where)
	{
		(void)window, (void)what, (void)where;
		return false;
	}
	virtual void key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey) = 0;
	// One character of typed text.
	virtual void text(BWindow* window, const char* utf8) = 0;
	virtual void close_box(BWindow* window) = 0;
	virtual void set_active(BWindow* window, bool active) = 0;
	virtual void scroll_to(BWindow* window, int x, int y) = 0;
	virtual void scroll_by(BWindow* window, int dx, int dy) = 0;

	virtual rgb_color pixel(BWindow* window, int x, int y) = 0;
	// In the window's surface coordinates, popups left out.
	virtual rgb_color surface_pixel(BWindow* window, int x, int y) = 0;
	virtual rgb_color screen_pixel(int, int) { return make_color(0, 0, 0, 0); }
	virtual int surface_width(BWindow* window) = 0;
	virtual int surface_height(BWindow* window) = 0;
	// The new pictures the backend has shown of the window (popups left out).
	virtual int frames(BWindow* window) = 0;
	virtual std::string clipboard() = 0;
};

// The driver of the backend that runs (the headless one before any runs).
TestDriver& driver();
// The backend itself, under the test controls' watch.
Backend& watched_inner();
// Shown windows (no popups) or shown popups, in the order they were first shown.
std::vector<WindowPeer*> watched(bool popups);

// What SDL answers for the usable area of its one display from now on, in display pixels
// (SdlScreen.cpp).
void set_sdl_screen_pixels(int width, int height);
// What an SDL window has presented: its size and, where (x, y) lies in it, that pixel as
// 0x00RRGGBB (display pixels). False while it has presented nothing.
bool sdl_shown(SDL_Window* window, int x, int y, uint32_t* rgb, int* width, int* height);

// The surface point that shows the window point (x, y), through the window's panes (a pinned
// top band, the scrolled rest); false where no pane shows it.
bool window_to_surface(const WindowImpl* window, int x, int y, int* sx, int* sy);

TestDriver* make_headless_driver();
TestDriver* make_sdl_driver(Backend& sdl);
// Before the desktop backend starts: it will present on the driver's in-memory screen, a
// desktop whose usable area is 1920 x 1080 window pixels at `scale` (DesktopDriver.cpp).
void attach_desktop_screen(int scale);
TestDriver* make_desktop_driver(Backend& desktop);

} // namespace platform::test

// Test controls on every backend: the backends of the contract, the watch on their windows,
// the clock's settling, and the scripted input and read-back handed to each backend's driver.
#include <Headless.h>

#include "TestDriver.h"
#include "WatchedBackend.h"

#include "../interface/Popup.h"
#include "../interface/WindowImpl.h"
#include "../kernel/Scheduler.h"

#include <Window.h>

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform::test {

namespace {

// Set once, when the platform first asks for its backend; never destroyed (window threads
// may still end while the process exits).
std::atomic<WatchedBackend*> gWatched{nullptr};
// Stored by watch() together with gWatched and null until then, when driver() answers with its
// fallback.
std::atomic<TestDriver*> gDriver{nullptr};
// While true, settle() waits for the threads once and leaves the backend's queue undrained.
std::atomic<bool> gDisplayHeld{false};

// Chooses the driver by the backend's name and gives it `chosen` itself, not the wrapper, because
// make_desktop_driver() casts its argument to the concrete backend type. The platform gets the
// wrapper back and runs on that.
Backend*
watch(Backend* chosen)
{
	auto* watched = new WatchedBackend(chosen);
#ifdef __EMSCRIPTEN__
	TestDriver* driver = strcmp(chosen->name(), "desktop") == 0 ? make_desktop_driver(*chosen)
																: make_headless_driver();
#else
	TestDriver* driver = strcmp(chosen->name(), "sdl") == 0       ? make_sdl_driver(*chosen)
						 : strcmp(chosen->name(), "desktop") == 0 ? make_desktop_driver(*chosen)
																  : make_headless_driver();
#endif
	// Stored before gWatched, so a thread that finds gWatched set also finds the driver that
	// belongs to it.
	gDriver = driver;
	gWatched = watched;
	return watched;
}

// Every program that links the test controls runs its backend under their watch.
const bool gInstalled = [] {
	set_backend_wrapper(watch);
	return true;
}();

} // namespace

const std::vector<ContractBackend>&
contract_backends()
{
	// The browser build has no SDL windows (the desktop backend composites them on the page).
	static const std::vector<ContractBackend> list = {
		{"Headless", "headless", nullptr, 1, true},
#ifndef __EMSCRIPTEN__
		{"Sdl", "sdl", "offscreen", 1, true},       {"SdlScale2", "sdl", "offscreen", 2, true},
#endif
		{"Desktop", "desktop", nullptr, 1, false},  {"DesktopScale2", "desktop", nullptr, 2, false},
	};
	return list;
}

// Works only until watch() has run: after that the backend exists and the answer is false, with
// nothing changed. The environment and the desktop's screen are prepared before select_backend()
// names the choice.
bool
start_on(const ContractBackend& backend)
{
	if (gWatched.load() != nullptr)
		return false;
	// A null videoDriver leaves SDL_VIDEODRIVER as it was; otherwise the 1 replaces a value
	// already in the environment.
	if (backend.videoDriver != nullptr)
		setenv("SDL_VIDEODRIVER", backend.videoDriver, 1);
	std::string scale = std::to_string(backend.scale);
	setenv("FIELDWARDEN_SCALE", scale.c_str(), 1);
	if (strcmp(backend.backend, "desktop") == 0)
		attach_desktop_screen(backend.scale);
	select_backend(backend.backend);
	return true;
}

std::string
running_backend()
{
	WatchedBackend* watched = gWatched.load();
	return watched != nullptr ? watched->name() : "";
}

TestDriver&
driver()
{
	static TestDriver* fallback = make_headless_driver();
	TestDriver* d = gDriver.load();
	return d != nullptr ? *d : *fallback;
}

// Needs a backend that has started: gWatched is dereferenced without a null check here.
Backend&
watched_inner()
{
	return gWatched.load()->inner();
}

// The flag decides which type callers may cast the peers to: windows() and find_window() pass
// false and cast to WindowImpl, popups() passes true and casts to Popup.
std::vector<WindowPeer*>
watched(bool popups)
{
	WatchedBackend* w = gWatched.load();
	return w != nullptr ? w->shown(popups) : std::vector<WindowPeer*>();
}

void
use_virtual_clock()
{
	sched::use_virtual_clock();
}

bool
virtual_clock()
{
	return sched::virtual_clock();
}

// A drain() that did something sends the loop back to wait for the threads again; the first one
// that finds nothing ends it. With the display held, the && stops before drain(), so the loop runs
// once.
void
settle()
{
	// What the backend's main thread carries out may give the window threads work (a key,
	// an event), and what they draw the backend presents next: until neither has any.
	do
		sched::wait_until_idle();
	while (!gDisplayHeld.load() && driver().drain());
}

void
settle_threads()
{
	sched::wait_until_idle();
}

// Releasing the hold only clears the flag: what was queued meanwhile is drained by the next
// settle().
void
hold_display(bool hold)
{
	gDisplayHeld = hold;
}

// Settles first, so that work already due runs at the old time. The target is fixed once: from
// 1000, advance(500) aims at 1500, and if a step stops at 1200, the threads woken there run at
// 1200 before the next step, which still aims at 1500.
void
advance(bigtime_t microseconds)
{
	settle();
	bigtime_t target = sched::now() + microseconds;
	for (;;) {
		bool reached = sched::advance_clock_toward(target);
		settle();
		if (reached)
			break;
	}
}

void
hold_thread_starts(bool hold)
{
	sched::hold_thread_starts(hold);
}

int64
wakeups(thread_id thread)
{
	return sched::wakeups(thread);
}

size_t
thread_records()
{
	return sched::thread_records();
}

// The counter is read under the window's lock. A failed Lock() also gives 0, so 0 alone does not
// show that nothing was drawn.
uint64
drawing_calls(BWindow* window)
{
	if (!window->Lock())
		return 0;
	uint64 calls = WindowImpl::of(window)->drawingCalls;
	window->Unlock();
	return calls;
}

void
set_screen_size(int width, int height)
{
	driver().set_screen_size(width, height);
	settle();
}

bool
set_popups(bool available)
{
	return driver().set_popups(available);
}

// The 0 does not release anything on the desktop backend: its driver ignores it for a move and
// sends the buttons held since the last press or release, so a drag keeps its button.
void
mouse_move(BWindow* window, BPoint where)
{
	driver().pointer(window, TestDriver::Pointer::Move, where, 0);
	settle();
}

// Holding the window's lock keeps its thread from taking the moves one by one as they arrive. If
// the lock fails, no move is sent.
void
mouse_moves(BWindow* window, const std::vector<BPoint>& path)
{
	if (!window->Lock())
		return;
	for (BPoint where : path)
		driver().pointer(window, TestDriver::Pointer::Move, where, 0);
	// Every move handed to the window before it is free again, not the last ones still in
	// the display's queue when its thread takes the lock.
	settle();
	// Only now can the window's thread handle the moves, hence the second settle() after the
	// unlock.
	window->Unlock();
	settle();
}

void
mouse_down(BWindow* window, BPoint where, uint32 buttons)
{
	driver().pointer(window, TestDriver::Pointer::Down, where, buttons);
	settle();
}

// `buttons` is what stays down after the release, not the button let go. With primary (0x01) and
// secondary (0x02) both held, the second press passes 0x03, and releasing the secondary passes
// 0x01.
void
mouse_up(BWindow* window, BPoint where, uint32 buttons)
{
	driver().pointer(window, TestDriver::Pointer::Up, where, buttons);
	settle();
}

bool
touch_down(BWindow* window, BPoint where)
{
	bool made = driver().touch(window, TestDriver::Pointer::Down, where);
	settle();
	return made;
}

bool
touch_move(BWindow* window, BPoint where)
{
	bool made = driver().touch(window, TestDriver::Pointer::Move, where);
	settle();
	return made;
}

bool
touch_up(BWindow* window, BPoint where)
{
	bool made = driver().touch(window, TestDriver::Pointer::Up, where);
	settle();
	return made;
}

// Each half settles by itself, so the window has handled the press before the release is sent.
void
click(BWindow* window, BPoint where, uint32 button)
{
	mouse_down(window, where, button);
	mouse_up(window, where, 0);
}

void
key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey)
{
	driver().key(window, bytes, modifiers, rawKey);
	settle();
}

void
type_text(BWindow* window, const char* utf8)
{
	// One key per character (UTF-8 sequences stay whole).
	for (const char* p = utf8; *p != '\0';) {
		// Continuation bytes have 10 as their top bits. For C3 A9, A9 & C0 is 80, so n becomes 2;
		// the closing NUL gives 0 and ends the scan at the end of the string.
		size_t n = 1;
		while ((p[n] & 0xc0) == 0x80)
			n++;
		std::string one(p, n);
		driver().text(window, one.c_str());
		p += n;
	}
	settle();
}

void
close_box(BWindow* window)
{
	driver().close_box(window);
	settle();
}

void
set_active(BWindow* window, bool active)
{
	driver().set_active(window, active);
	settle();
}

// scroll_to() hands x and y on unchanged, so the tests' marker for an axis left alone must equal
// the peer's, or it would be taken for a position.
static_assert(kKeepAxis == WindowPeer::kKeepAxis);

void
scroll_to(BWindow* window, int x, int y)
{
	driver().scroll_to(window, x, y);
	settle();
}

void
scroll_by(BWindow* window, int dx, int dy)
{
	driver().scroll_by(window, dx, dy);
	settle();
}

bool
follows_moves(BWindow* window)
{
	WatchedBackend* w = gWatched.load();
	return w != nullptr && w->follows_moves(WindowImpl::of(window));
}

std::vector<BWindow*>
windows()
{
	std::vector<BWindow*> list;
	for (WindowPeer* peer : watched(false))
		list.push_back(static_cast<WindowImpl*>(peer)->window());
	return list;
}

// The first window with exactly this title wins when several share it; null when there is none.
BWindow*
find_window(const char* title)
{
	for (WindowPeer* peer : watched(false)) {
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
	for (WindowPeer* peer : watched(true)) {
		if (peer->popup_owner() != impl)
			continue;
		render::IRect r = static_cast<Popup*>(peer)->area();
		list.push_back(BRect(float(r.left), float(r.top), float(r.right), float(r.bottom)));
	}
	return list;
}

// Takes window coordinates, which move with scrolling, while surface_pixel() counts from the
// corner of the visible surface. The desktop driver answers a point it does not show with all
// zeroes, alpha included.
rgb_color
pixel(BWindow* window, int x, int y)
{
	return driver().pixel(window, x, y);
}

rgb_color
surface_pixel(BWindow* window, int x, int y)
{
	return driver().surface_pixel(window, x, y);
}

std::vector<int>
vibrations()
{
	WatchedBackend* w = gWatched.load();
	return w != nullptr ? w->vibrations() : std::vector<int>();
}

rgb_color
screen_pixel(int x, int y)
{
	return driver().screen_pixel(x, y);
}

std::vector<std::string>
notices()
{
	WatchedBackend* w = gWatched.load();
	return w != nullptr ? w->notices() : std::vector<std::string>();
}

BPoint
window_point(BWindow* window, int x, int y)
{
	int wx, wy;
	WindowImpl::of(window)->surface_to_window(x, y, &wx, &wy);
	return BPoint(float(wx), float(wy));
}

int
frames(BWindow* window)
{
	return driver().frames(window);
}

int
surface_width(BWindow* window)
{
	return driver().surface_width(window);
}

int
surface_height(BWindow* window)
{
	return driver().surface_height(window);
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

// Pictures the visible part only: pixel() wants window coordinates, so the viewport's offset is
// added to each surface point. Alpha is dropped, so a point answered as all zeroes comes out
// black.
bool
write_png(BWindow* window, const std::string& path)
{
	int w = surface_width(window), h = surface_height(window);
	int vx = viewport_x(window), vy = viewport_y(window);
	std::vector<uint8_t> rgb(size_t(w) * h * 3);
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			rgb_color c = pixel(window, vx + x, vy + y);
			// Rows are packed without padding, three bytes a pixel: with w = 100, the point (5, 2)
			// starts at (2 * 100 + 5) * 3 = 615.
			uint8_t* d = &rgb[(size_t(y) * w + x) * 3];
			d[0] = c.red;
			d[1] = c.green;
			d[2] = c.blue;
		}
	}
#ifdef __EMSCRIPTEN__
	// The browser build has no libpng: the picture is not written.
	(void)rgb, (void)path;
	return false;
#else
	png_image image;
	// libpng's simplified API expects the structure zeroed, with the version set, before it is
	// used.
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = png_uint_32(w);
	image.height = png_uint_32(h);
	image.format = PNG_FORMAT_RGB;
	// The stride w * 3 matches the packed rows, and the null colour map goes with a format that
	// has none. libpng answers nonzero on success.
	return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), w * 3, nullptr) != 0;
#endif
}

std::string
clipboard()
{
	return driver().clipboard();
}

} // namespace platform::test

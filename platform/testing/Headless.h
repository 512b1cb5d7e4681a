// Test controls: the virtual clock, scripted input and pixel read-back on every backend that
// runs in a test process (the fw_platform_testing library; the game never links it).
#pragma once

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

class BWindow;

namespace platform::test {

// The backends the platform's contract is tested on in a test process. A new backend joins
// the contract by adding itself to this list (Headless.cpp).
struct ContractBackend {
	const char* name;        // the case's suffix, as in Backends/Suite.Case/Sdl
	const char* backend;     // the backend's own name (select_backend)
	const char* videoDriver; // SDL's video driver, or null
	int scale;               // the display scale (FIELDWARDEN_SCALE)
	bool popups;             // whether open menus can be windows of their own there
};
const std::vector<ContractBackend>& contract_backends();
// Before the application object exists: the platform will run on `backend`. False when a
// backend already runs in this process (ctest runs each case in a process of its own).
bool start_on(const ContractBackend& backend);
// The name of the backend that runs ("headless", "sdl"), or empty before one runs.
std::string running_backend();

// Switches system_time(), snooze() and every timed wait to a virtual clock that only
// advance() moves. Call before any platform thread exists.
void use_virtual_clock();
bool virtual_clock();
// Moves the virtual clock forward, waking each sleeper at its own deadline in order and
// letting every thread settle after each step.
void advance(bigtime_t microseconds);
// Blocks until every platform thread waits with nothing to do (a message, a due
// deadline or a free lock would wake it) and the backend has shown all that was drawn: on
// the SDL backend the calling (main) thread handles SDL's queued events and presents.
void settle();
// Waits for the platform threads alone: the display's main thread takes no turn, as when the
// application ends before its next one.
void settle_threads();
// While held, settle() leaves the display alone: what was scripted waits in the display's
// queue (the SDL backend's), or is already in the window's (headless), until the hold ends.
void hold_display(bool hold);

// Forced schedules: while held, a thread that resume_thread() or Show() starts stops just
// before the first statement of its function, as one that the system has not run yet, until
// the hold ends; a kill meanwhile takes effect at its next wait.
void hold_thread_starts(bool hold);

// How often a thread has been woken from a wait (-1: no such thread), and how many threads
// the platform keeps a record of: what the waits cost, seen from outside.
int64 wakeups(thread_id thread);
size_t thread_records();
// How many drawing calls (a line, a rectangle, a batch of lines, a bitmap, a string) the
// window's views have made, drawn or clipped away: what a piece of drawing asks of the kit.
uint64 drawing_calls(BWindow* window);

// The screen (viewports are never larger), the same on every backend. Default 1920 x 1080.
void set_screen_size(int width, int height);
// Whether open menus get windows of their own (default) or are drawn inside their window,
// as where the display has no popups. False where the display cannot do as asked (SDL's
// offscreen driver always shows them).
bool set_popups(bool available);

// Scripted input, in window coordinates. `buttons` is the full mask after the event.
// Each call queues the event for the window and settles.
void mouse_move(BWindow* window, BPoint where);
void mouse_down(BWindow* window, BPoint where, uint32 buttons);
// Moves queued all at once, the window locked meanwhile as a busy window thread holds it,
// with the buttons held as they are; then settles.
void mouse_moves(BWindow* window, const std::vector<BPoint>& path);
void mouse_up(BWindow* window, BPoint where, uint32 buttons = 0);
// A finger on a touch screen, where the backend has one (false elsewhere): pressed as the
// primary button, its press marked as a touch; then settles.
bool touch_down(BWindow* window, BPoint where);
bool touch_move(BWindow* window, BPoint where);
bool touch_up(BWindow* window, BPoint where);
// Down and up at one point with the given button.
void click(BWindow* window, BPoint where, uint32 button = 1);
// A key: its UTF-8 text or a kit key code; modifiers as in InterfaceDefs.h; for
// B_FUNCTION_KEY, `rawKey` tells which (B_F1_KEY...).
void key(BWindow* window, const char* bytes, uint32 modifiers = 0, int32 rawKey = 0);
void type_text(BWindow* window, const char* utf8);
void close_box(BWindow* window);
// The window system gives the window the focus or takes it away.
void set_active(BWindow* window, bool active);
// kKeepAxis for x or y leaves that axis where the window has it (Home and End keep one).
constexpr int kKeepAxis = -1;
void scroll_to(BWindow* window, int x, int y);
// A relative scroll, as a wheel notch or an arrow key asks for it.
void scroll_by(BWindow* window, int dx, int dy);

// Whether the backend was last told that a view of the window follows the pointer's moves
// with no button held (an open menu): the window system need send no others then.
bool follows_moves(BWindow* window);

// Windows shown and not yet deleted, in the order they were shown.
std::vector<BWindow*> windows();
BWindow* find_window(const char* title);

// The window's open popups (menus in windows of their own), in window coordinates. The
// pointer calls above reach a popup where it lies over the point, as on a screen.
std::vector<BRect> popups(BWindow* window);

// Read-back, in window coordinates, of what the backend presented; the point must lie in the
// viewport or in a popup, which shows above the window.
rgb_color pixel(BWindow* window, int x, int y);
// What the window's surface shows at (x, y), as the screen does; transparent outside it.
rgb_color surface_pixel(BWindow* window, int x, int y);
// The vibrations asked for, in milliseconds, in order.
std::vector<int> vibrations();
// What the screen shows at (x, y) of the desktop, in window pixels, where the backend composes
// one desktop for every window (the desktop backend); transparent elsewhere.
rgb_color screen_pixel(int x, int y);
// What the player was told in the window system's message boxes, in order.
std::vector<std::string> notices();
// The window point that the surface's pixel (x, y) shows: where a backend delivers a press
// on it.
BPoint window_point(BWindow* window, int x, int y);
// How many frames the backend has shown of the window (popups left out): each a new picture,
// however much of it changed. What one handling of one message draws is one frame.
int frames(BWindow* window);
int surface_width(BWindow* window);
int surface_height(BWindow* window);
int viewport_x(BWindow* window);
int viewport_y(BWindow* window);
bool write_png(BWindow* window, const std::string& path);

// The clipboard, as the display has it.
std::string clipboard();

} // namespace platform::test

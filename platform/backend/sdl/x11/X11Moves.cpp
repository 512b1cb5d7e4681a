// Which pointer moves the X server sends the game (X11 only), and where it reported each press
// and release: while nothing follows moves, only those made with a button held come.
#include "X11Moves.h"

#include "../Tracking.h"

#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::sdl::x11 {

namespace {

// Main thread only, like every driver operation and the event filter's X events.
struct GameWindow {
	SDL_Window* window;
	Display* display;
	Window xwindow;
	bool xiMotion; // SDL asked XInput2 for its moves (it then gets no core motion events)
};
std::vector<GameWindow> gWindows;

ButtonReports gReports;

bool
x_window(SDL_Window* window, Display** display, Window* xwindow)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return false;
	*display = info.info.x11.display;
	*xwindow = info.info.x11.window;
	return true;
}

bool
has_xi2(Display* display)
{
	int opcode = 0, event = 0, error = 0;
	return XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
}

// What this client asked of XInput2 on `xwindow` for `device`.
std::vector<unsigned char>
xi_mask(Display* display, Window xwindow, int device)
{
	std::vector<unsigned char> bits(XIMaskLen(XI_LASTEVENT), 0);
	int count = 0;
	std::unique_ptr<XIEventMask, int (*)(void*)> masks(
		XIGetSelectedEvents(display, xwindow, &count), XFree);
	for (int i = 0; masks != nullptr && i < count; i++) {
		const XIEventMask& m = masks.get()[i];
		if (m.deviceid == device)
			std::copy_n(m.mask, std::min<size_t>(m.mask_len, bits.size()), bits.begin());
	}
	return bits;
}

// Sets or clears `event` in what this client asked of XInput2 on `xwindow` for `device`.
void
change_xi_event(Display* display, Window xwindow, int device, int event, bool on)
{
	std::vector<unsigned char> bits = xi_mask(display, xwindow, device);
	if (bool(XIMaskIsSet(bits.data(), event)) == on)
		return;
	if (on)
		XISetMask(bits.data(), event);
	else
		XIClearMask(bits.data(), event);
	XIEventMask mask{device, int(bits.size()), bits.data()};
	XISelectEvents(display, xwindow, &mask, 1);
}

} // namespace

void
stop_raw_motion(SDL_Window* window)
{
	Display* display = nullptr;
	Window xwindow = 0;
	if (!x_window(window, &display, &xwindow) || !has_xi2(display))
		return;
	change_xi_event(display, DefaultRootWindow(display), XIAllMasterDevices, XI_RawMotion, false);
}

void
window_made(SDL_Window* window)
{
	GameWindow w{window, nullptr, 0, false};
	if (!x_window(window, &w.display, &w.xwindow))
		return;
	if (has_xi2(w.display)) {
		std::vector<unsigned char> bits = xi_mask(w.display, w.xwindow, XIAllMasterDevices);
		w.xiMotion = XIMaskIsSet(bits.data(), XI_Motion);
	}
	gWindows.push_back(w);
}

void
window_gone(SDL_Window* window)
{
	auto it = std::find_if(gWindows.begin(), gWindows.end(),
						   [&](const GameWindow& w) { return w.window == window; });
	if (it == gWindows.end())
		return;
	gReports.forget(it->xwindow);
	gWindows.erase(it);
}

void
select_moves(SDL_Window* window, bool every)
{
	auto it = std::find_if(gWindows.begin(), gWindows.end(),
						   [&](const GameWindow& w) { return w.window == window; });
	if (it == gWindows.end())
		return;
	if (it->xiMotion)
		change_xi_event(it->display, it->xwindow, XIAllMasterDevices, XI_Motion, every);
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(it->display, it->xwindow, &attributes))
		return;
	long mask = attributes.your_event_mask & ~(PointerMotionMask | ButtonMotionMask);
	XSelectInput(it->display, it->xwindow, mask | (every ? PointerMotionMask : ButtonMotionMask));
}

void
note_button(const XEvent& event)
{
	if (event.type != ButtonPress && event.type != ButtonRelease)
		return;
	const XButtonEvent& b = event.xbutton;
	// X's buttons 1 to 3 are SDL's left, middle and right; the others are no buttons here.
	if (b.button < Button1 || b.button > Button3)
		return;
	bool ours = std::any_of(gWindows.begin(), gWindows.end(),
							[&](const GameWindow& w) { return w.xwindow == b.window; });
	if (ours)
		gReports.add({b.window, b.button, event.type == ButtonPress, b.x, b.y});
}

bool
button_report(Uint8 button, bool down, SDL_Window** window, int* x, int* y)
{
	std::optional<ButtonReports::Report> report = gReports.take(button, down);
	if (!report)
		return false;
	auto w = std::find_if(gWindows.begin(), gWindows.end(),
						  [&](const GameWindow& g) { return g.xwindow == report->window; });
	if (w == gWindows.end())
		return false;
	*window = w->window;
	*x = report->x;
	*y = report->y;
	return true;
}

} // namespace platform::sdl::x11

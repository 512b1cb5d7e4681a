// What the SDL backend does through Xlib on X11 alone: the window manager's frame, a window's
// owner, the desktop's geometry changes, what SDL leaves of a window, and the resource
// database's DPI.
#include "X11Desktop.h"
#include "X11Moves.h"

#include "../Driver.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace platform::sdl::x11 {

namespace {

struct XWindow {
	Display* display = nullptr;
	Window window = 0;
};

XWindow
x_window(SDL_Window* window)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return {};
	return {info.info.x11.display, info.info.x11.window};
}

// Set once by watch_desktop(), read by the event filter on whatever thread pushes an event.
std::atomic<Atom> gWorkArea{None};
std::atomic<Atom> gFrameExtents{None};
std::atomic<Window> gRoot{None};
// The display of SDL's windows, for the main thread's own requests.
Display* gDisplay = nullptr;

int SDLCALL
desktop_filter(void* /*data*/, SDL_Event* event)
{
	if (event->type != SDL_SYSWMEVENT)
		return 1;
	const SDL_SysWMmsg* message = event->syswm.msg;
	if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
		return 0;
	const XEvent& x = message->msg.x11.event;
	note_button(x);
	if (x.type == ConfigureNotify)
		return x.xconfigure.window != None && x.xconfigure.window == gRoot.load();
	if (x.type != PropertyNotify)
		return 0;
	Atom atom = x.xproperty.atom;
	return atom != None && (atom == gWorkArea.load() || atom == gFrameExtents.load());
}

// The frame of a window manager that does not say it, measured: the window's top-level
// ancestor (the frame it was put in) around the window. False where the window has none.
bool
measured_frame(Display* display, Window window, Frame* frame)
{
	Window root = DefaultRootWindow(display), top = window;
	for (;;) {
		Window rootReturn = 0, parent = 0, *children = nullptr;
		unsigned count = 0;
		if (!XQueryTree(display, top, &rootReturn, &parent, &children, &count))
			return false;
		if (children != nullptr)
			XFree(children);
		if (parent == root || parent == 0)
			break;
		top = parent;
	}
	if (top == window)
		return false;
	Window child = 0, rootReturn = 0;
	int cx = 0, cy = 0, fx = 0, fy = 0;
	unsigned cw = 0, ch = 0, fw = 0, fh = 0, border = 0, depth = 0;
	if (!XTranslateCoordinates(display, window, root, 0, 0, &cx, &cy, &child) ||
		!XGetGeometry(display, window, &rootReturn, &fx, &fy, &cw, &ch, &border, &depth) ||
		!XGetGeometry(display, top, &rootReturn, &fx, &fy, &fw, &fh, &border, &depth))
		return false;
	// (fx, fy) is the frame's outer corner; its border goes round it.
	auto side = [](long v) { return int(v < 0 || v > 4096 ? 0 : v); };
	*frame = {side(cy - fy), side(cx - fx), side(long(fy) + fh + 2 * border - cy - long(ch)),
			  side(long(fx) + fw + 2 * border - cx - long(cw))};
	return true;
}

// Whether the window manager says the frames it draws (_NET_FRAME_EXTENTS in _NET_SUPPORTED),
// which SDL then takes into account where it moves a window.
bool
frames_told(Display* display)
{
	Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
	Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = nullptr;
	if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
						   &type, &format, &count, &after, &data) != Success)
		return false;
	std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
	if (type != XA_ATOM || format != 32 || data == nullptr)
		return false;
	const long* atoms = reinterpret_cast<const long*>(data);
	for (unsigned long i = 0; i < count; i++) {
		if (Atom(atoms[i]) == extents)
			return true;
	}
	return false;
}

} // namespace

bool
frame_extents(SDL_Window* window, Frame* frame)
{
	XWindow x = x_window(window);
	if (x.display == nullptr)
		return false;
	if (!frames_told(x.display))
		return measured_frame(x.display, x.window, frame);
	Atom atom = XInternAtom(x.display, "_NET_FRAME_EXTENTS", False);
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = nullptr;
	if (XGetWindowProperty(x.display, x.window, atom, 0, 4, False, XA_CARDINAL, &type, &format,
						   &count, &after, &data) != Success)
		return false;
	std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
	if (type != XA_CARDINAL || format != 32 || count < 4 || data == nullptr)
		return false;
	// Format 32 comes as longs. A frame wider than a screen is no frame.
	const long* values = reinterpret_cast<const long*>(data);
	auto side = [](long v) { return int(v < 0 || v > 4096 ? 0 : v); };
	*frame = {side(values[2]), side(values[0]), side(values[3]), side(values[1])};
	return true;
}

void
set_transient_for(SDL_Window* window, SDL_Window* owner)
{
	XWindow child = x_window(window), parent = x_window(owner);
	if (child.display == nullptr || parent.display != child.display)
		return;
	XSetTransientForHint(child.display, child.window, parent.window);
}

void
clear_transient_for(SDL_Window* window)
{
	XWindow x = x_window(window);
	if (x.display != nullptr)
		XDeleteProperty(x.display, x.window, XA_WM_TRANSIENT_FOR);
}

void
keep_content_in_place(SDL_Window* window)
{
	XWindow x = x_window(window);
	if (x.display == nullptr || frames_told(x.display))
		return;
	std::unique_ptr<XSizeHints, int (*)(void*)> hints(XAllocSizeHints(), XFree);
	if (!hints)
		return;
	long supplied = 0;
	XGetWMNormalHints(x.display, x.window, hints.get(), &supplied);
	hints->win_gravity = StaticGravity;
	hints->flags |= PWinGravity;
	XSetWMNormalHints(x.display, x.window, hints.get());
}

bool
resize_in_place(SDL_Window* window, int width, int height)
{
	XWindow x = x_window(window);
	if (x.display == nullptr)
		return false;
	std::unique_ptr<XSizeHints, int (*)(void*)> hints(XAllocSizeHints(), XFree);
	if (!hints)
		return false;
	long supplied = 0;
	XGetWMNormalHints(x.display, x.window, hints.get(), &supplied);
	hints->min_width = hints->max_width = width;
	hints->min_height = hints->max_height = height;
	hints->flags |= PMinSize | PMaxSize;
	XSetWMNormalHints(x.display, x.window, hints.get());
	XResizeWindow(x.display, x.window, unsigned(width), unsigned(height));
	XFlush(x.display);
	return true;
}

bool
window_origin(SDL_Window* window, int* x, int* y)
{
	XWindow w = x_window(window);
	Window child = 0;
	return w.display != nullptr &&
		   XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), 0, 0, x, y,
								 &child);
}

void
watch_desktop(SDL_Window* window)
{
	XWindow x = x_window(window);
	if (x.display == nullptr)
		return;
	gWorkArea = XInternAtom(x.display, "_NET_WORKAREA", False);
	gFrameExtents = XInternAtom(x.display, "_NET_FRAME_EXTENTS", False);
	// SDL's windows already report their property changes; the root window's are asked
	// for here, keeping whatever SDL asked of it.
	Window root = DefaultRootWindow(x.display);
	gRoot = root;
	gDisplay = x.display;
	XWindowAttributes attributes;
	long mask = XGetWindowAttributes(x.display, root, &attributes) ? attributes.your_event_mask : 0;
	XSelectInput(x.display, root, mask | PropertyChangeMask | StructureNotifyMask);
	SDL_SetEventFilter(desktop_filter, nullptr);
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void
destroy_window(SDL_Window* window)
{
	XWindow x = x_window(window);
	XWindowAttributes attributes;
	Colormap colormap = None;
	if (x.display != nullptr && XGetWindowAttributes(x.display, x.window, &attributes) &&
		attributes.colormap != DefaultColormapOfScreen(attributes.screen))
		colormap = attributes.colormap;
	SDL_DestroyWindow(window);
	// An SDL that frees it itself makes this a BadColor, which the driver's error handler
	// ignores.
	if (colormap != None) {
		XFreeColormap(x.display, colormap);
		XFlush(x.display);
	}
}

int
connection_fd()
{
	return gDisplay != nullptr ? ConnectionNumber(gDisplay) : -1;
}

bool
events_read()
{
	if (gDisplay == nullptr)
		return false;
	// A flush can read too, where the server's events fill the connection first.
	XFlush(gDisplay);
	return XEventsQueued(gDisplay, QueuedAlready) > 0;
}

bool
screen_bounds(SDL_Rect* bounds)
{
	if (gDisplay == nullptr)
		return false;
	Window rootWindow = DefaultRootWindow(gDisplay);
	XWindowAttributes root;
	if (!XGetWindowAttributes(gDisplay, rootWindow, &root))
		return false;
	// SDL selects the root window's events once more after watch_desktop() (seen: the
	// structure events gone by the window's first refresh), which would hide the next size
	// change: asked for again wherever they are gone.
	if ((root.your_event_mask & StructureNotifyMask) == 0)
		XSelectInput(gDisplay, rootWindow, root.your_event_mask | StructureNotifyMask);
	*bounds = {0, 0, root.width, root.height};
	return true;
}

float
resource_dpi()
{
	std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
	if (!display)
		return 0;
	// The RESOURCE_MANAGER property as the connection was opened (what xrdb sets).
	const char* resources = XResourceManagerString(display.get());
	if (resources == nullptr)
		return 0;
	XrmInitialize();
	XrmDatabase database = XrmGetStringDatabase(resources);
	if (database == nullptr)
		return 0;
	float dpi = 0;
	char* type = nullptr;
	XrmValue value{};
	if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
		char* end = nullptr;
		double got = strtod(value.addr, &end);
		while (end != value.addr && (*end == ' ' || *end == '\t'))
			end++;
		if (end != value.addr && *end == '\0' && got > 0 && got < 1e5)
			dpi = float(got);
	}
	XrmDestroyDatabase(database);
	return dpi;
}

} // namespace platform::sdl::x11

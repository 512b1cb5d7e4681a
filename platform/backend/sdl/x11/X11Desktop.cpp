// What the SDL backend does through Xlib on X11 alone: the window manager's frame, a window's
// owner, the desktop's geometry changes, what SDL leaves of a window, and the resource
// database's DPI.
#include "X11Desktop.h"

#include "../Driver.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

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
	if (x.type == ConfigureNotify)
		return x.xconfigure.window != None && x.xconfigure.window == gRoot.load();
	if (x.type != PropertyNotify)
		return 0;
	Atom atom = x.xproperty.atom;
	return atom != None && (atom == gWorkArea.load() || atom == gFrameExtents.load());
}

} // namespace

bool
frame_extents(SDL_Window* window, Frame* frame)
{
	XWindow x = x_window(window);
	if (x.display == nullptr)
		return false;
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

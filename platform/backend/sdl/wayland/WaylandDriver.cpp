// The SDL backend's Wayland driver: windows at the output's pixel density shown through SDL's
// renderer, sizes held by the compositor's limits, and a frame assumed where none is told.
#include "WaylandCanvas.h"

#include "../DisplayScale.h"
#include "../SdlSurfaces.h"
#include "../SdlWindow.h"

#include <algorithm>
#include <string>

namespace platform::sdl {

namespace {

// Wayland tells a client neither the size of its window's decoration nor where the desktop's
// panels are (SDL_GetWindowBordersSize is not supported there, and the usable area is the
// whole output): a window as large as the output keeps this much of it, in window units,
// for a title bar and a panel as GNOME, KDE and weston draw them.
constexpr Frame kWaylandFrame{80, 0, 0, 0};

// The integer scale of the outputs that a new window would be shown on, read from a hidden
// high-density window; 0 when it cannot be told.
int
output_scale()
{
	// SDL gives a new high-density window the largest scale among the outputs at once,
	// before it is shown.
	SDL_Window* probe =
		SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
	if (probe == nullptr)
		return 0;
	int scale = pixel_density(probe);
	SDL_DestroyWindow(probe);
	return scale;
}

// A window of a fixed size is marked under this key: kFixed; once the compositor maximized
// it, kZoomed; once it has asked to be restored, kRestoring. SDL holds it resizable.
constexpr const char* kFixedKey = "fieldwarden.fixed";
// libdecor's smallest window, in units: the minimum size it tells the compositor where SDL
// sets none. libdecor 0.1.1 crashed in libdecor_frame_commit where a window smaller than that
// (76 units: FIELDWARDEN_SCALE=1 on an output of scale 2) was restored from maximized, after a
// commit of its sizes before its first configure, or at once after being maximized.
constexpr int kLibdecorMinWidth = 128;
constexpr int kLibdecorMinHeight = 80;
char kFixed;
char kZoomed;
char kRestoring;

// The watch below is called by SDL on the thread that sends an event, before it is queued:
// for a window event, the main thread, from within the compositor's configure or libdecor.
//
// Before SDL answers a configure that maximizes a window. The kits' windows have a fixed
// size, held by equal minimum and maximum sizes, so that kwin and mutter offer no maximize.
// They are resizable for SDL all the same: libdecor 0.1.1 crashes in libdecor_frame_commit
// at the first activation of a window made without SDL_WINDOW_RESIZABLE where it is narrow
// (76 units: a 152-pixel window drawn at scale 1 on an output of scale 2), and it offers the
// maximize button of a resizable one. A compositor may maximize a window anyway (libdecor's
// button, weston's Super+Shift+M), and then refuses any answer but the size it gave (a window
// that keeps its own size is cut off: "xdg_surface geometry does not match the configured
// maximized state"). So SDL takes that size, and the window asks to be restored once it has
// shown it (restore_wayland_window): it comes back at its own size and place.
void
maximized(SDL_Window* window)
{
	if (SDL_GetWindowData(window, kFixedKey) == nullptr)
		return;
	SDL_SetWindowData(window, kFixedKey, &kZoomed);
}

// libdecor 0.1.1 commits each surface of its decoration before it damages it, so that a
// commit carries the damage of the drawing before. Drawn anew at the scale of the output it
// has entered (at scale 2 a buffer twice as large, of the same size on the output), the title
// bar is repainted by weston only where the drawing at scale 1 covered its buffer: the left
// half, without the close box, until libdecor draws it again (the pointer entering it). So
// each drawing that libdecor tells (SDL: SDL_WINDOWEVENT_EXPOSED) is followed by one more at
// the same size, brought by a change of the title and back, whose commit carries the whole
// damage; the main surface's next frame shows them. Not from within libdecor, where the
// event is sent, and not while the window is maximized or being restored. The drawings that
// the change of title brings are marked (kSelfKey) and followed by none. SDL drops a window's
// pending EXPOSED when it queues another, so the mark tells of the one queued last: a drawing
// of libdecor's own that comes before a slow main loop has taken the marked one (the title
// bar's first drawing at scale 2) takes the mark away, and is followed all the same.
bool gRedrawing = false;
constexpr const char* kSelfKey = "fieldwarden.redrawn";
char kSelf;

void
decoration_drawn(SDL_Window* window)
{
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(window, &w, &h);
	SDL_GetWindowSizeInPixels(window, &pw, &ph);
	void* mark = SDL_GetWindowData(window, kFixedKey);
	if (gRedrawing || pw <= w || mark == &kZoomed || mark == &kRestoring ||
		(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0)
		return;
	gRedrawing = true;
	std::string title = SDL_GetWindowTitle(window);
	SDL_SetWindowTitle(window, (title + " ").c_str());
	SDL_SetWindowTitle(window, title.c_str());
	gRedrawing = false;
}

int
watch(void* /*data*/, SDL_Event* event)
{
	if (event->type != SDL_WINDOWEVENT)
		return 0;
	SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
	if (window == nullptr)
		return 0;
	if (event->window.event == SDL_WINDOWEVENT_MAXIMIZED)
		maximized(window);
	else if (event->window.event == SDL_WINDOWEVENT_EXPOSED)
		SDL_SetWindowData(window, kSelfKey, gRedrawing ? &kSelf : nullptr);
	return 0;
}

std::unique_ptr<Canvas>
make_canvas(SdlWindow& window, int scale)
{
	// SDL forgets its watches when it quits: one watch for each start of it.
	SDL_DelEventWatch(watch, nullptr);
	SDL_AddEventWatch(watch, nullptr);
	if ((SDL_GetWindowFlags(window.window) & SDL_WINDOW_RESIZABLE) == 0) {
		SDL_SetWindowData(window.window, kFixedKey, &kFixed);
		SDL_SetWindowResizable(window.window, SDL_TRUE);
	}
	// libdecor draws the title with fontconfig on this thread once the window is shown.
	text::finish_lookup();
	fit_wayland_window(window, scale);
	SurfaceLock sdl(surfaces());
	return WaylandCanvas::make(window.window);
}

// SDL maps the window and answers the compositor's first configures after the first
// presents, which the compositor may then never show (the window stayed black until its first
// resize): every change of the window's state brings a whole present at the next frame.
void
window_event(SdlWindow& window, const SDL_WindowEvent& event)
{
	switch (event.event) {
	case SDL_WINDOWEVENT_SHOWN: {
		// The minimum and maximum sizes set before the window was shown stayed SDL's own (it
		// has no toplevel yet): set again, they reach the compositor, and kwin offers no
		// maximize from the start. Not for a window smaller than libdecor's smallest: that
		// early commit made it crash in libdecor_frame_commit at the window's first restore
		// from maximized.
		int w = 0, h = 0;
		SDL_GetWindowMinimumSize(window.window, &w, &h);
		if (w >= kLibdecorMinWidth && h >= kLibdecorMinHeight) {
			SurfaceLock sdl(surfaces());
			SDL_SetWindowMinimumSize(window.window, w, h);
		}
		window.fullPending = true;
		window.presentPending = true;
		break;
	}
	case SDL_WINDOWEVENT_MOVED:
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST:
	case SDL_WINDOWEVENT_MAXIMIZED:
	case SDL_WINDOWEVENT_RESTORED:
		window.fullPending = true;
		window.presentPending = true;
		break;
	case SDL_WINDOWEVENT_EXPOSED:
		if (SDL_GetWindowData(window.window, kSelfKey) != nullptr)
			SDL_SetWindowData(window.window, kSelfKey, nullptr);
		else
			decoration_drawn(window.window);
		break;
	default:
		break;
	}
}

bool
frame_extents(SDL_Window* window, Frame* frame)
{
	if (SDL_GetWindowBordersSize(window, &frame->top, &frame->left, &frame->bottom,
								 &frame->right) != 0)
		*frame = kWaylandFrame;
	return true;
}

void
set_owner(SDL_Window* window, SDL_Window* owner, bool /*modal*/)
{
	SDL_SetWindowModalFor(window, owner);
}

} // namespace

// The window's size in SDL's window units for its surface: each surface pixel is scale x
// scale drawable pixels, rounded up to whole units. Where the scale is the outputs' own, it is
// the density of the output the window is on now: on monitors of different scales the window
// keeps its size in units, drawn at each one's density (the desktop's largest scale on a
// monitor of scale 1 made it twice as large there as every other window, and cut it off).
// SDL tells the compositor a fixed-size window's new minimum and maximum sizes (equal, so
// that it offers no maximize) only when they are set: the minimum is set again, to nothing
// that limits.
void
fit_wayland_window(SdlWindow& e, int scale)
{
	e.density = pixel_density(e.window);
	if (e.scaleFollows)
		scale = std::min(e.density, kMaxScale);
	e.scale = scale;
	int w = (e.width * scale + e.density - 1) / e.density;
	int h = (e.height * scale + e.density - 1) / e.density;
	SurfaceLock sdl(surfaces());
	SDL_SetWindowMinimumSize(e.window, 1, 1);
	SDL_SetWindowMaximumSize(e.window, w, h);
	SDL_SetWindowMinimumSize(e.window, w, h);
	SDL_SetWindowSize(e.window, w, h);
}

// A fixed-size window that the compositor maximized asks to be restored once it has shown
// the maximized size (weston loses a request that comes between the answer to its configure
// and the frame that shows it), and takes its own size again once it is restored. Where the
// compositor keeps it maximized, the canvas shows a dialog in the middle and a main window at
// the top-left.
void
restore_wayland_window(SdlWindow& e, int scale, bool shown)
{
	void* mark = SDL_GetWindowData(e.window, kFixedKey);
	if (mark != &kZoomed && mark != &kRestoring)
		return;
	if ((SDL_GetWindowFlags(e.window) & SDL_WINDOW_MAXIMIZED) != 0) {
		if (shown && mark == &kZoomed) {
			SDL_SetWindowData(e.window, kFixedKey, &kRestoring);
			// One smaller than libdecor's smallest stays maximized, as the compositor made it:
			// libdecor 0.1.1 crashes where such a window is restored.
			int w = (e.width * scale + e.density - 1) / e.density;
			int h = (e.height * scale + e.density - 1) / e.density;
			if (w >= kLibdecorMinWidth && h >= kLibdecorMinHeight)
				SDL_RestoreWindow(e.window);
		}
		return;
	}
	SDL_SetWindowData(e.window, kFixedKey, &kFixed);
	fit_wayland_window(e, scale);
}

// No popups: SDL2's Wayland driver has none, and the kits draw open menus in the window.
// SDL_GetGlobalMouseState answers SDL's own buttons and the position within the focused
// window there: the pressed window keeps the pointer until the release anyway.
const Driver kWaylandDriver = {
	.name = "wayland",
	.popups = false,
	.globalPointer = false,
	.assumedFrame = kWaylandFrame,
	.windowFlags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL,
	.screenless = false,
	.beforeStart = nullptr,
	.desktopScale = nullptr,
	.outputScale = output_scale,
	.makeCanvas = make_canvas,
	.windowMade = nullptr,
	.fit = fit_wayland_window,
	.setBackdrop = nullptr,
	.clearBackdrop = nullptr,
	.windowEvent = window_event,
	.destroyWindow = nullptr,
	.screenBounds = nullptr,
	.frameExtents = frame_extents,
	.setOwner = set_owner,
	.setMain = nullptr,
	.pointerIn = nullptr,
	.selectMoves = nullptr,
	.buttonReport = nullptr,
	.windowOrigin = nullptr,
	.readClipboard = nullptr,
	.readPrimary = nullptr,
	.primarySelection = true,
	.messageBoxes = true,
	.eventFd = nullptr,
	.eventsRead = nullptr,
};

} // namespace platform::sdl

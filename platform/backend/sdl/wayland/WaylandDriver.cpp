// The SDL backend's Wayland driver: windows at the output's pixel density shown through SDL's
// renderer, sizes held by the compositor's limits, and a frame assumed where none is told.
#include "WaylandCanvas.h"

#include "../SdlSurfaces.h"
#include "../SdlWindow.h"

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

std::unique_ptr<Canvas>
make_canvas(SdlWindow& window, int scale)
{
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
	case SDL_WINDOWEVENT_SHOWN:
	case SDL_WINDOWEVENT_MOVED:
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST:
	case SDL_WINDOWEVENT_MAXIMIZED:
	case SDL_WINDOWEVENT_RESTORED:
		window.fullPending = true;
		window.presentPending = true;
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
// scale drawable pixels, rounded up to whole units.
//
// The kits' windows do not resize, but with libdecor 0.1.1 and SDL 2.26 a window made without
// SDL_WINDOW_RESIZABLE crashes in libdecor_frame_commit at its first activation: the window
// is made resizable and held at its size by equal minimum and maximum sizes instead.
void
fit_wayland_window(SdlWindow& e, int scale)
{
	e.density = pixel_density(e.window);
	int w = (e.width * scale + e.density - 1) / e.density;
	int h = (e.height * scale + e.density - 1) / e.density;
	SurfaceLock sdl(surfaces());
	SDL_SetWindowMinimumSize(e.window, 1, 1);
	SDL_SetWindowMaximumSize(e.window, w, h);
	SDL_SetWindowMinimumSize(e.window, w, h);
	SDL_SetWindowSize(e.window, w, h);
}

// No popups: SDL2's Wayland driver has none, and the kits draw open menus in the window.
// SDL_GetGlobalMouseState answers SDL's own buttons and the position within the focused
// window there: the pressed window keeps the pointer until the release anyway.
const Driver kWaylandDriver = {
	.name = "wayland",
	.popups = false,
	.globalPointer = false,
	.assumedFrame = kWaylandFrame,
	.windowFlags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE,
	.screenless = false,
	.beforeStart = nullptr,
	.desktopScale = nullptr,
	.outputScale = output_scale,
	.makeCanvas = make_canvas,
	.windowMade = nullptr,
	.fit = fit_wayland_window,
	.windowEvent = window_event,
	.destroyWindow = nullptr,
	.screenBounds = nullptr,
	.frameExtents = frame_extents,
	.setOwner = set_owner,
	.setMain = nullptr,
	.pointerIn = nullptr,
	.windowOrigin = nullptr,
	.readClipboard = nullptr,
	.readPrimary = nullptr,
	.primarySelection = true,
	.messageBoxes = true,
};

} // namespace platform::sdl

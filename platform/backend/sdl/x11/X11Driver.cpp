// The SDL backend's X11 driver: frames, owners and the desktop's changes through Xlib,
// popups, the server's own pointer, the moves it sends, the clipboard, the software
// framebuffer, and what the server paints a window with while it takes a new size.
#include "X11Backdrop.h"
#include "X11Canvas.h"
#include "X11Clipboard.h"
#include "X11Desktop.h"
#include "X11Moves.h"
#include "X11Pointer.h"

#include "../DisplayScale.h"
#include "../Driver.h"
#include "../FramebufferCanvas.h"
#include "../SdlWindow.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform::sdl {

namespace {

// An error about a request on a window that has just gone arrives on its own, often only at
// the last XSync when the display closes, and Xlib's default handler ends the process with
// status 1 for it. Seen: BadWindow for the ClientMessage that SDL_PushEvent sends from
// another thread to wake the event wait, racing the destruction of that very window. No
// such error is worth ending a game for.
int
ignore_x_error(Display* /*display*/, XErrorEvent* /*error*/)
{
	return 0;
}

// SDL chains its own handler to this one and puts it back before it closes the display,
// where the last errors show up.
void
before_start()
{
	XSetErrorHandler(ignore_x_error);
}

// Xft.dpi / 96 from the resource database, then GDK_SCALE.
int
desktop_scale()
{
	float dpi = x11::resource_dpi();
	if (dpi > 0)
		return scale_from_dpi(dpi);
	return scale_from_gdk(getenv("GDK_SCALE"));
}

// A transient window stays above its owner without being modal for it.
void
set_owner(SDL_Window* window, SDL_Window* owner, bool modal)
{
	if (modal)
		SDL_SetWindowModalFor(window, owner);
	else
		x11::set_transient_for(window, owner);
}

// A window the player cannot resize changes its size in place; SDL's own resize does that
// only for one that the player can.
void
fit(SdlWindow& window, int scale)
{
	bool fixed = (SDL_GetWindowFlags(window.window) & SDL_WINDOW_RESIZABLE) == 0;
	if (fixed && x11::resize_in_place(window.window, window.width * scale, window.height * scale))
		return;
	fit_framebuffer_window(window, scale);
}

// Main thread only, like every driver operation.
bool gWatching = false;

void
window_made(SDL_Window* window)
{
	x11::keep_content_in_place(window);
	x11::window_made(window);
	if (gWatching)
		return;
	x11::watch_desktop(window);
	x11::stop_raw_motion(window);
	gWatching = true;
}

void
destroy_window(SDL_Window* window)
{
	x11::window_gone(window);
	x11::destroy_window(window);
}

} // namespace

const Driver kX11Driver = {
	.name = "x11",
	.popups = true,
	.globalPointer = true,
	.assumedFrame = {},
	.windowFlags = 0,
	.screenless = false,
	.beforeStart = before_start,
	.desktopScale = desktop_scale,
	.outputScale = nullptr,
	.makeCanvas = x11::make_canvas,
	.windowMade = window_made,
	.fit = fit,
	.setBackdrop = x11::set_backdrop,
	.clearBackdrop = x11::clear_backdrop,
	.windowEvent = nullptr,
	.destroyWindow = destroy_window,
	.screenBounds = x11::screen_bounds,
	.frameExtents = x11::frame_extents,
	.setOwner = set_owner,
	.setMain = x11::clear_transient_for,
	.pointerIn = x11_pointer_in,
	.selectMoves = x11::select_moves,
	.buttonReport = x11::button_report,
	.windowOrigin = x11::window_origin,
	.readClipboard = read_x11_clipboard,
	.readPrimary = read_x11_primary,
	.primarySelection = true,
	.messageBoxes = true,
	.eventFd = x11::connection_fd,
	.eventsRead = x11::events_read,
};

} // namespace platform::sdl

// The SDL backend's driver for SDL's offscreen (and dummy) video driver: windows in memory,
// no window manager, the software framebuffer; what the contract tests run the backend on.
#include "../Driver.h"
#include "../FramebufferCanvas.h"

namespace platform::sdl {

namespace {

bool
frame_extents(SDL_Window* window, Frame* frame)
{
	return SDL_GetWindowBordersSize(window, &frame->top, &frame->left, &frame->bottom,
									&frame->right) == 0;
}

void
set_owner(SDL_Window* window, SDL_Window* owner, bool /*modal*/)
{
	SDL_SetWindowModalFor(window, owner);
}

} // namespace

// Popups are plain windows placed where asked, as under X11 without a window manager. The
// global pointer is SDL's own state, which events pushed by a test do not change.
const Driver kOffscreenDriver = {
	.name = "offscreen",
	.popups = true,
	.globalPointer = false,
	.assumedFrame = {},
	.windowFlags = 0,
	.screenless = true,
	.beforeStart = nullptr,
	.desktopScale = nullptr,
	.outputScale = nullptr,
	.makeCanvas = make_framebuffer_canvas,
	.windowMade = nullptr,
	.fit = fit_framebuffer_window,
	.setBackdrop = nullptr,
	.clearBackdrop = nullptr,
	.windowEvent = nullptr,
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
	.primarySelection = false,
	.messageBoxes = false,
	.eventFd = nullptr,
	.eventsRead = nullptr,
};

} // namespace platform::sdl

// The X11 driver's canvas: SDL's software framebuffer, with small damage sent to the server
// in the request itself.
#include "X11Canvas.h"

#include "../FramebufferCanvas.h"
#include "../SdlSurfaces.h"
#include "../SdlWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::sdl::x11 {

namespace {

// SDL puts its framebuffer through shared memory and then waits for the server's answer to
// a round trip (XSync), so that it never writes pixels that the server still reads: for a
// ticking clock's few digits that wait is most of the frame's cost. Up to this many bytes of
// damage are copied into the request instead, which needs no wait (a few writes of the
// socket); more go SDL's way, where one copy is cheaper than the bytes on the socket.
constexpr size_t kSentBytes = 64 * 1024;

class X11Canvas final : public FramebufferCanvas {
public:
	X11Canvas(SdlWindow& window, Display* display, Window xwindow, Visual* visual, int depth)
		: FramebufferCanvas(window), fDisplay(display), fXWindow(xwindow), fVisual(visual),
		  fDepth(depth), fGc(XCreateGC(display, xwindow, 0, nullptr))
	{
	}
	~X11Canvas() override { XFreeGC(fDisplay, fGc); }
	X11Canvas(const X11Canvas&) = delete;
	X11Canvas& operator=(const X11Canvas&) = delete;

	void show(SdlWindow& window, int scale, render::pixel fill) override
	{
		if (!send())
			FramebufferCanvas::show(window, scale, fill);
	}

private:
	// The damage put through the request; false where it goes SDL's way.
	bool send()
	{
		SurfaceLock sdl(surfaces());
		SDL_Rect all{0, 0, fTarget->w, fTarget->h};
		SDL_Rect shown;
		if (!SDL_IntersectRect(&fShown, &all, &shown))
			return true;
		if (fTarget->format->BytesPerPixel != 4 ||
			size_t(shown.w) * size_t(shown.h) * 4 > kSentBytes)
			return false;
		// The surface's pixels are in the window visual's own layout: SDL made its image the
		// same way.
		XImage* image = XCreateImage(fDisplay, fVisual, unsigned(fDepth), ZPixmap, 0,
									 static_cast<char*>(fTarget->pixels), unsigned(fTarget->w),
									 unsigned(fTarget->h), 32, fTarget->pitch);
		if (image == nullptr)
			return false;
		XPutImage(fDisplay, fXWindow, fGc, image, shown.x, shown.y, shown.x, shown.y,
				  unsigned(shown.w), unsigned(shown.h));
		image->data = nullptr; // SDL's
		XDestroyImage(image);
		// The main loop flushes it before it waits (events_read), and SDL at its next look.
		return true;
	}

	Display* fDisplay;
	Window fXWindow;
	Visual* fVisual;
	int fDepth;
	GC fGc;
};

} // namespace

std::unique_ptr<Canvas>
make_canvas(SdlWindow& window, int scale)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	XWindowAttributes attributes;
	if (!SDL_GetWindowWMInfo(window.window, &info) || info.subsystem != SDL_SYSWM_X11 ||
		!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
		return make_framebuffer_canvas(window, scale);
	return std::make_unique<X11Canvas>(window, info.info.x11.display, info.info.x11.window,
									   attributes.visual, attributes.depth);
}

} // namespace platform::sdl::x11

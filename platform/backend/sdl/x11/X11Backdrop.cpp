// What the X server paints a window with while it takes a new size: the new picture.
#include "X11Backdrop.h"

#include "X11Visual.h"

#include "../ScaleBlocks.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace platform::sdl::x11 {

namespace {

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

} // namespace

bool
set_backdrop(SDL_Window* window, const render::Surface& content, int scale)
{
	Display* display = nullptr;
	Window xwindow = 0;
	if (content.pixels == nullptr || scale < 1 || !x_window(window, &display, &xwindow))
		return false;
	// A window keeps its visual: asked once (a round trip), not at every resize.
	static Window known = 0;
	static Visual* visual = nullptr;
	if (xwindow != known) {
		XWindowAttributes attributes;
		bool usable = XGetWindowAttributes(display, xwindow, &attributes) && takes_rgb(attributes);
		known = xwindow;
		visual = usable ? attributes.visual : nullptr;
	}
	if (visual == nullptr)
		return false;
	const unsigned depth = 24;
	unsigned width = unsigned(content.width * scale), height = unsigned(content.height * scale);
	std::vector<render::pixel> scaled;
	const render::pixel* pixels = content.pixels;
	int stride = content.stride;
	if (scale > 1) {
		scaled.resize(size_t(width) * height);
		scale_blocks(content, content.bounds(), scale, scaled.data());
		pixels = scaled.data();
		stride = int(width);
	}
	XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0,
								 const_cast<char*>(reinterpret_cast<const char*>(pixels)), width,
								 height, 32, stride * 4);
	if (image == nullptr)
		return false;
	bool usable = image->bits_per_pixel == 32;
	if (usable) {
		Pixmap pixmap = XCreatePixmap(display, xwindow, width, height, depth);
		GC gc = XCreateGC(display, pixmap, 0, nullptr);
		XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
		XFreeGC(display, gc);
		// The window holds the pixmap for as long as it is its background.
		XSetWindowBackgroundPixmap(display, xwindow, pixmap);
		XFreePixmap(display, pixmap);
	}
	image->data = nullptr; // the pixels are not the image's to free
	XDestroyImage(image);
	return usable;
}

void
clear_backdrop(SDL_Window* window)
{
	Display* display = nullptr;
	Window xwindow = 0;
	if (!x_window(window, &display, &xwindow))
		return;
	XSetWindowBackgroundPixmap(display, xwindow, None);
	XFlush(display);
}

} // namespace platform::sdl::x11

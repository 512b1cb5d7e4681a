// The X11 driver's canvas: SDL's software framebuffer, with small damage sent to the server
// in the request itself, over a connection of the driver's own that any thread may use.
#include "X11Canvas.h"

#include "X11Visual.h"

#include "../FramebufferCanvas.h"
#include "../SdlSurfaces.h"
#include "../SdlWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::sdl::x11 {

namespace {

// SDL puts its framebuffer through shared memory and then waits for the server's answer to
// a round trip (XSync), so that it never writes pixels that the server still reads: for a
// ticking clock's few digits that wait is most of the frame's cost. Up to this many bytes of
// damage are copied into the request instead, which needs no wait (one write of the socket);
// more go SDL's way, where one copy is cheaper than the bytes on the socket.
constexpr size_t kSentBytes = 64 * 1024;

// A second connection to SDL's display, through XCB, for the small puts alone: a window
// thread may put its own damage without the main thread (a clock's tick wakes one thread,
// not two), and SDL's Xlib connection stays the main thread's, so Xlib needs no threads of
// its own. XCB hands the errors of its requests to whoever reads them, never to a handler of
// the whole process: a put that reaches a window gone (never meant to happen: the window
// goes only after settle()) costs nothing but the error's bytes, dropped here.
class Link {
public:
	// Main thread: the connection, shared by every canvas of the display. Null where it
	// cannot be opened, or where the server's images are not 32 bits a pixel of depth 24 in
	// the host's byte order, the canvas's own pixels.
	static std::shared_ptr<Link> to(Display* display);

	explicit Link(xcb_connection_t* connection) : fConnection(connection) {}
	~Link() { xcb_disconnect(fConnection); }
	Link(const Link&) = delete;
	Link& operator=(const Link&) = delete;

	// A graphics context for `window`'s puts; 0 where none could be made.
	xcb_gcontext_t make_gc(xcb_window_t window);
	void free_gc(xcb_gcontext_t gc);
	// Any thread: sends `pixels` (0x00RRGGBB, w x h) to (x, y) of `window` at once.
	bool put(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int w, int h,
			 const uint32_t* pixels);
	// Returns once the server has carried out every put sent.
	void settle();

private:
	void drop_errors_locked();

	std::mutex fMutex;
	xcb_connection_t* const fConnection; // thread-safe itself; the mutex orders our use
	bool fUnsettled = false;             // guarded by fMutex: a put since the last settle()
};

// Main thread only: the connection while some canvas holds it.
std::weak_ptr<Link> gLink;
Display* gLinkDisplay = nullptr;

std::shared_ptr<Link>
Link::to(Display* display)
{
	std::shared_ptr<Link> link = gLink.lock();
	if (link != nullptr && gLinkDisplay == display)
		return link;
	xcb_connection_t* connection = xcb_connect(DisplayString(display), nullptr);
	if (connection == nullptr || xcb_connection_has_error(connection)) {
		xcb_disconnect(connection);
		return nullptr;
	}
	link = std::make_shared<Link>(connection);
	const xcb_setup_t* setup = xcb_get_setup(connection);
	const uint32_t one = 1;
	uint8_t first = 0;
	memcpy(&first, &one, 1);
	if (setup->image_byte_order !=
		(first == 1 ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
		return nullptr;
	bool usable = false;
	for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
		 xcb_format_next(&it)) {
		if (it.data->depth == 24)
			usable = it.data->bits_per_pixel == 32 && it.data->scanline_pad > 0 &&
					 32 % it.data->scanline_pad == 0;
	}
	if (!usable)
		return nullptr;
	gLink = link;
	gLinkDisplay = display;
	return link;
}

xcb_gcontext_t
Link::make_gc(xcb_window_t window)
{
	std::lock_guard<std::mutex> lock(fMutex);
	xcb_gcontext_t gc = xcb_generate_id(fConnection);
	if (gc == uint32_t(-1))
		return 0;
	xcb_create_gc(fConnection, gc, window, 0, nullptr);
	xcb_flush(fConnection);
	fUnsettled = true;
	return gc;
}

void
Link::free_gc(xcb_gcontext_t gc)
{
	std::lock_guard<std::mutex> lock(fMutex);
	xcb_free_gc(fConnection, gc);
	xcb_flush(fConnection);
}

bool
Link::put(xcb_window_t window, xcb_gcontext_t gc, int x, int y, int w, int h,
		  const uint32_t* pixels)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (xcb_connection_has_error(fConnection))
		return false;
	drop_errors_locked();
	xcb_put_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, uint16_t(w), uint16_t(h),
				  int16_t(x), int16_t(y), 0, 24, uint32_t(size_t(w) * size_t(h) * 4),
				  reinterpret_cast<const uint8_t*>(pixels));
	fUnsettled = true;
	return xcb_flush(fConnection) > 0;
}

void
Link::settle()
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fUnsettled)
		return;
	// Any reply comes after everything sent before its request.
	free(xcb_get_input_focus_reply(fConnection, xcb_get_input_focus(fConnection), nullptr));
	drop_errors_locked();
	fUnsettled = false;
}

// The connection asks for no events: whatever it queued is an error.
void
Link::drop_errors_locked()
{
	while (xcb_generic_event_t* event = xcb_poll_for_queued_event(fConnection))
		free(event);
}

class X11Canvas final : public FramebufferCanvas {
public:
	X11Canvas(SdlWindow& window, std::shared_ptr<Link> link, xcb_window_t xwindow,
			  xcb_gcontext_t gc)
		: FramebufferCanvas(window), fLink(std::move(link)), fXWindow(xwindow), fGc(gc)
	{
	}
	~X11Canvas() override { fLink->free_gc(fGc); }
	X11Canvas(const X11Canvas&) = delete;
	X11Canvas& operator=(const X11Canvas&) = delete;

	// The main thread presents with the window's PresentShare mutex held: its puts and the
	// window threads' go through the one connection in order, and SDL's own presents come
	// after every put sent before (settled) and before every put after (SDL waits for its
	// own connection's round trip).
	void show(SdlWindow& window, int scale, render::pixel fill) override
	{
		if (send())
			return;
		fLink->settle();
		FramebufferCanvas::show(window, scale, fill);
	}
	size_t put_bytes() const override { return kSentBytes; }
	bool put(const uint32_t* pixels, int x, int y, int w, int h) override
	{
		return fLink->put(fXWindow, fGc, x, y, w, h, pixels);
	}
	void settle() override { fLink->settle(); }

private:
	// The damage put through the request; false where it goes SDL's way.
	bool send()
	{
		SurfaceLock sdl(surfaces());
		SDL_Rect all{0, 0, fTarget->w, fTarget->h};
		SDL_Rect shown;
		if (!SDL_IntersectRect(&fShown, &all, &shown))
			return true;
		// SDL made its surface in the window visual's layout, which the link takes.
		if (fTarget->format->format != SDL_PIXELFORMAT_RGB888 ||
			size_t(shown.w) * size_t(shown.h) * 4 > kSentBytes)
			return false;
		fRows.resize(size_t(shown.w) * size_t(shown.h));
		const Uint8* from = static_cast<const Uint8*>(fTarget->pixels) +
							size_t(shown.y) * size_t(fTarget->pitch) + size_t(shown.x) * 4;
		for (int y = 0; y < shown.h; y++)
			memcpy(&fRows[size_t(y) * size_t(shown.w)], from + size_t(y) * size_t(fTarget->pitch),
				   size_t(shown.w) * 4);
		return fLink->put(fXWindow, fGc, shown.x, shown.y, shown.w, shown.h, fRows.data());
	}

	std::shared_ptr<Link> fLink;
	xcb_window_t fXWindow;
	xcb_gcontext_t fGc;
	std::vector<uint32_t> fRows; // main thread only
};

} // namespace

std::unique_ptr<Canvas>
make_canvas(SdlWindow& window, int scale)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	XWindowAttributes attributes;
	// The window's attributes, a round trip: the server has made the window before the
	// link's requests name it.
	if (!SDL_GetWindowWMInfo(window.window, &info) || info.subsystem != SDL_SYSWM_X11 ||
		!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) ||
		!takes_rgb(attributes))
		return make_framebuffer_canvas(window, scale);
	std::shared_ptr<Link> link = Link::to(info.info.x11.display);
	xcb_window_t xwindow = xcb_window_t(info.info.x11.window);
	xcb_gcontext_t gc = link != nullptr ? link->make_gc(xwindow) : 0;
	if (gc == 0)
		return make_framebuffer_canvas(window, scale);
	return std::make_unique<X11Canvas>(window, std::move(link), xwindow, gc);
}

} // namespace platform::sdl::x11

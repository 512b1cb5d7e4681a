// X11 clipboard reading: a request for UTF8_STRING to a window of our own, answered at once
// or in pieces (the INCR protocol). SDL 2.26 reads only answers given at once, and owners
// send text beyond about a megabyte in pieces, which it took for no text at all.
#include "X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace platform::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// How long the owner may take to send the answer or its next piece.
constexpr std::chrono::milliseconds kOwnerTimeout{1000};
// The whole transfer, however the owner paces its pieces.
constexpr std::chrono::milliseconds kTransferTimeout{5000};

class Connection {
public:
	Connection() : fDisplay(XOpenDisplay(nullptr)) {}
	~Connection()
	{
		if (fDisplay != nullptr)
			XCloseDisplay(fDisplay);
	}
	Connection(const Connection&) = delete;
	Connection& operator=(const Connection&) = delete;

	Display* Get() const { return fDisplay; }

private:
	Display* fDisplay;
};

// Waits for an event that `matches`, until `deadline`.
template <typename Matches>
bool
wait_for(Display* display, Clock::time_point deadline, XEvent* event, Matches matches)
{
	for (;;) {
		while (XPending(display) > 0) {
			XNextEvent(display, event);
			if (matches(*event))
				return true;
		}
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
		if (left.count() <= 0)
			return false;
		pollfd fd = {ConnectionNumber(display), POLLIN, 0};
		poll(&fd, 1, int(left.count()));
	}
}

// Takes what fits in `limit` of the property's value into `text` and deletes the property,
// which tells an INCR owner to send the next piece; gives the value's type and its whole
// length. Only the part that fits is ever copied to this process.
bool
take_property(Display* display, Window window, Atom property, size_t limit, std::string* text,
			  Atom* type, unsigned long* length)
{
	size_t room = limit - std::min(limit, text->size());
	int format = 0;
	unsigned long items = 0, after = 0;
	unsigned char* data = nullptr;
	// The length is counted in 32-bit units.
	long units = long((room + 3) / 4);
	if (XGetWindowProperty(display, window, property, 0, units, False, AnyPropertyType, type,
						   &format, &items, &after, &data) != Success)
		return false;
	// Text only: an owner that answers with another type than asked (an image) gives none.
	if (format == 8 && (*type == XInternAtom(display, "UTF8_STRING", False) || *type == XA_STRING))
		text->append(reinterpret_cast<const char*>(data), std::min<size_t>(items, room));
	*length = items + after;
	if (data != nullptr)
		XFree(data);
	XDeleteProperty(display, window, property);
	XFlush(display);
	return true;
}

// The first `limit` bytes of `selection` as UTF-8 text.
std::optional<std::string>
read_selection(const char* selection, size_t limit)
{
	Connection connection;
	Display* display = connection.Get();
	if (display == nullptr)
		return std::nullopt;
	Atom clipboard = XInternAtom(display, selection, False);
	Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	Atom incr = XInternAtom(display, "INCR", False);
	Atom property = XInternAtom(display, "FIELDWARDEN_CLIPBOARD", False);
	if (XGetSelectionOwner(display, clipboard) == None)
		return std::string();

	Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
	XSelectInput(display, window, PropertyChangeMask);
	XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
	XFlush(display);

	Clock::time_point start = Clock::now();
	XEvent event;
	bool answered = wait_for(display, start + kOwnerTimeout, &event, [&](const XEvent& e) {
		return e.type == SelectionNotify && e.xselection.requestor == window;
	});
	if (!answered)
		return std::nullopt;
	std::string text;
	if (event.xselection.property == None)
		return text;
	Atom type = None;
	unsigned long length = 0;
	if (!take_property(display, window, property, limit, &text, &type, &length))
		return std::nullopt;
	if (type != incr)
		return text;

	// In pieces, each announced by a new value of the property, until an empty one. What is
	// beyond `limit` is still taken, so that the owner finishes its transfer.
	for (;;) {
		Clock::time_point deadline =
			std::min(Clock::now() + kOwnerTimeout, start + kTransferTimeout);
		bool piece = wait_for(display, deadline, &event, [&](const XEvent& e) {
			return e.type == PropertyNotify && e.xproperty.window == window &&
				   e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
		});
		if (!piece || !take_property(display, window, property, limit, &text, &type, &length))
			return text;
		if (length == 0)
			return text;
	}
}

} // namespace

std::optional<std::string>
read_x11_clipboard(size_t limit)
{
	return read_selection("CLIPBOARD", limit);
}

std::optional<std::string>
read_x11_primary(size_t limit)
{
	return read_selection("PRIMARY", limit);
}

} // namespace platform::sdl

/* For the end-to-end tests: owns the X clipboard with the bytes of a file, as a desktop
 * program does, and serves them until it is killed. Text larger than the server's largest
 * request goes in pieces (the INCR protocol), as common clipboard tools send it.
 * Prints "ready" once it owns the clipboard. */
#include <X11/Xatom.h>

#include <string.h>

#include "x_helper.h"

/* One transfer in pieces: to whom, into which property, how far. */
struct Transfer {
	Window requestor;
	Atom property;
	Atom target;
	size_t sent;
	int active;
};

static char* gData;
static size_t gSize;

static int
ignore_error(Display* display, XErrorEvent* error)
{
	(void)display;
	(void)error;
	return 0;
}

static char*
read_file(const char* path, size_t* size)
{
	FILE* file = fopen(path, "rb");
	if (file == NULL)
		return NULL;
	size_t capacity = 1 << 16, length = 0;
	char* data = malloc(capacity);
	size_t n;
	while (data != NULL && (n = fread(data + length, 1, capacity - length, file)) > 0) {
		length += n;
		if (length == capacity) {
			capacity *= 2;
			char* grown = realloc(data, capacity);
			if (grown == NULL)
				free(data);
			data = grown;
		}
	}
	fclose(file);
	*size = length;
	return data;
}

static void
notify(Display* display, const XSelectionRequestEvent* request, Atom property)
{
	XEvent reply;
	memset(&reply, 0, sizeof(reply));
	reply.xselection.type = SelectionNotify;
	reply.xselection.requestor = request->requestor;
	reply.xselection.selection = request->selection;
	reply.xselection.target = request->target;
	reply.xselection.property = property;
	reply.xselection.time = request->time;
	XSendEvent(display, request->requestor, False, NoEventMask, &reply);
}

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: fw_clip_owner FILE\n");
		return 2;
	}
	gData = read_file(argv[1], &gSize);
	if (gData == NULL) {
		fprintf(stderr, "fw_clip_owner: cannot read %s\n", argv[1]);
		return 1;
	}
	Display* display = fw_open_display("fw_clip_owner");
	/* A requestor that went away mid-transfer is no reason to stop serving. */
	XSetErrorHandler(ignore_error);
	Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
	Atom targets = XInternAtom(display, "TARGETS", False);
	Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	Atom incr = XInternAtom(display, "INCR", False);
	long maxRequest = XExtendedMaxRequestSize(display);
	if (maxRequest == 0)
		maxRequest = XMaxRequestSize(display);
	/* The piece size of common clipboard tools: 1 MB under Xvfb. */
	size_t piece = (size_t)maxRequest / 4;
	Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
	XSetSelectionOwner(display, clipboard, window, CurrentTime);
	if (XGetSelectionOwner(display, clipboard) != window) {
		fprintf(stderr, "fw_clip_owner: could not own the clipboard\n");
		return 1;
	}
	printf("ready\n");
	fflush(stdout);

	struct Transfer transfer = {0};
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type == SelectionRequest) {
			XSelectionRequestEvent* request = &event.xselectionrequest;
			Atom property = request->property != None ? request->property : request->target;
			if (request->target == targets) {
				Atom offered[3] = {targets, utf8, XA_STRING};
				XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
								(unsigned char*)offered, 3);
			} else if (request->target == utf8 || request->target == XA_STRING) {
				if (gSize <= piece) {
					XChangeProperty(display, request->requestor, property, request->target, 8,
									PropModeReplace, (unsigned char*)gData, (int)gSize);
				} else {
					long total = (long)gSize;
					XSelectInput(display, request->requestor, PropertyChangeMask);
					XChangeProperty(display, request->requestor, property, incr, 32,
									PropModeReplace, (unsigned char*)&total, 1);
					transfer.requestor = request->requestor;
					transfer.property = property;
					transfer.target = request->target;
					transfer.sent = 0;
					transfer.active = 1;
				}
			} else {
				property = None;
			}
			notify(display, request, property);
			XFlush(display);
		} else if (event.type == PropertyNotify && transfer.active &&
				   event.xproperty.window == transfer.requestor &&
				   event.xproperty.atom == transfer.property &&
				   event.xproperty.state == PropertyDelete) {
			/* The requestor took the last piece: the next, and an empty one at the end. */
			size_t n = gSize - transfer.sent < piece ? gSize - transfer.sent : piece;
			XChangeProperty(display, transfer.requestor, transfer.property, transfer.target, 8,
							PropModeReplace, (unsigned char*)gData + transfer.sent, (int)n);
			transfer.sent += n;
			if (n == 0) {
				XSelectInput(display, transfer.requestor, NoEventMask);
				transfer.active = 0;
			}
			XFlush(display);
		} else if (event.type == SelectionClear) {
			return 0;
		}
	}
}

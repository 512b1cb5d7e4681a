/* Asks an X window to close as a window manager's close box does (WM_DELETE_WINDOW). */
#include "x_helper.h"

/* Raised by report_error and returned as the exit status, so 1 means the server refused a request. */
static int gFailed;

static int
report_error(Display* display, XErrorEvent* error)
{
	char text[256];
	XGetErrorText(display, error->error_code, text, sizeof(text));
	fprintf(stderr, "fw_wm_close: %s\n", text);
	gFailed = 1;
	return 0;
}

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: fw_wm_close WINDOW-ID\n");
		return 2;
	}
	Window window = fw_window_arg("fw_wm_close", argv[1]);
	Display* display = fw_open_display("fw_wm_close");
	/* Xlib's default handler would print its own message and end the process. */
	XSetErrorHandler(report_error);
	XEvent event = {0};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, window, False, NoEventMask, &event);
	/* XSendEvent only queues the request. This round trip brings back the error for a bad window
	   before gFailed is read. */
	XSync(display, False);
	XCloseDisplay(display);
	return gFailed;
}

/* Asks an X window to close as a window manager's close box does (WM_DELETE_WINDOW). */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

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
	char* end = NULL;
	unsigned long window = strtoul(argv[1], &end, 0);
	if (end == argv[1] || *end != '\0' || window == 0) {
		fprintf(stderr, "fw_wm_close: not a window id: %s\n", argv[1]);
		return 2;
	}
	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "fw_wm_close: cannot open the display\n");
		return 1;
	}
	XSetErrorHandler(report_error);
	XEvent event = {0};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, window, False, NoEventMask, &event);
	XSync(display, False);
	XCloseDisplay(display);
	return gFailed;
}

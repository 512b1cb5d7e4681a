/* A desktop panel as a task bar is: a dock window along the top or bottom of the screen that
 * reserves its height (_NET_WM_STRUT_PARTIAL), so a window manager leaves it out of the usable
 * area and no window goes over it.
 * Usage: fw_panel top|bottom HEIGHT
 * Maps the panel, prints "panel" once the window manager has taken the space (_NET_WORKAREA
 * leaves it out), and takes it away when standard input ends. Exits 2 on bad arguments. */
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string.h>
#include <unistd.h>

#include "x_helper.h"

/* Whether the work area (its first rectangle) leaves out the panel. */
static int
left_out(Display* display, int top, long height, long screen)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = NULL;
	int out = 0;
	if (XGetWindowProperty(display, DefaultRootWindow(display),
						   XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
						   &type, &format, &count, &after, &data) == Success &&
		data != NULL && format == 32 && count >= 4) {
		long y = ((long*)data)[1], h = ((long*)data)[3];
		out = top ? y >= height : y + h <= screen - height;
	}
	if (data != NULL)
		XFree(data);
	return out;
}

int
main(int argc, char** argv)
{
	char* end = NULL;
	int top = argc == 3 && strcmp(argv[1], "top") == 0;
	long height = argc == 3 ? strtol(argv[2], &end, 10) : 0;
	if (argc != 3 || (!top && strcmp(argv[1], "bottom") != 0) || *end != '\0' || height < 1 ||
		height > 1000) {
		fprintf(stderr, "usage: fw_panel top|bottom HEIGHT\n");
		return 2;
	}
	Display* display = fw_open_display("fw_panel");
	int screen = DefaultScreen(display);
	long width = DisplayWidth(display, screen), bottom = DisplayHeight(display, screen);
	XSetWindowAttributes attributes = {0};
	attributes.background_pixel = 0x303030;
	int y = top ? 0 : (int)(bottom - height);
	Window panel =
		XCreateWindow(display, RootWindow(display, screen), 0, y, (unsigned)width, (unsigned)height,
					  0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
	Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
	XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
					PropModeReplace, (unsigned char*)&dock, 1);
	/* left, right, top, bottom, then the start and end of each along its edge. */
	long strut[12] = {0, 0, top ? height : 0, top ? 0 : height, 0, 0, 0, 0, 0, 0, 0, 0};
	strut[top ? 9 : 11] = width - 1;
	XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
					XA_CARDINAL, 32, PropModeReplace, (unsigned char*)strut, 12);
	XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
					PropModeReplace, (unsigned char*)strut, 4);
	/* Where the program puts it, not where a window manager would place a new window. */
	XSizeHints hints = {0};
	hints.flags = USPosition | USSize;
	hints.x = 0;
	hints.y = y;
	hints.width = (int)width;
	hints.height = (int)height;
	XSetWMNormalHints(display, panel, &hints);
	XMapWindow(display, panel);
	XSync(display, False);
	int i;
	/* A window manager that is still starting can miss the strut: then the panel is shown
	 * anew, once a second. */
	for (i = 0; i < 200 && !left_out(display, top, height, bottom); i++) {
		if (i % 40 == 39) {
			XUnmapWindow(display, panel);
			XSync(display, False);
			usleep(100000);
			XMapWindow(display, panel);
			XSync(display, False);
		}
		usleep(25000);
	}
	if (i == 200) {
		fprintf(stderr, "fw_panel: the work area never left the panel out\n");
		return 1;
	}
	printf("panel\n");
	fflush(stdout);

	while (getchar() != EOF) {
	}
	XDestroyWindow(display, panel);
	XSync(display, False);
	XCloseDisplay(display);
	return 0;
}

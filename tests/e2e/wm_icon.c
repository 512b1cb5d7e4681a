/* Prints an X window's _NET_WM_ICON as "WIDTH HEIGHT FIRST LAST" (pixels as AARRGGBB in
 * hex, first and last of the first image), or "none". */
#include <X11/Xatom.h>

#include "x_helper.h"

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: fw_wm_icon WINDOW-ID\n");
		return 2;
	}
	Window window = fw_window_arg("fw_wm_icon", argv[1]);
	Display* display = fw_open_display("fw_wm_icon");
	Atom type;
	int format;
	unsigned long count = 0, after = 0;
	unsigned char* data = NULL;
	int status =
		XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
						   False, XA_CARDINAL, &type, &format, &count, &after, &data);
	/* Format-32 properties come as longs, whatever the size of a long. */
	const unsigned long* values = (const unsigned long*)data;
	if (status != Success || data == NULL || format != 32 || count < 2 || values[0] == 0 ||
		values[1] == 0 || values[0] > 4096 || values[1] > 4096 ||
		count < 2 + values[0] * values[1]) {
		printf("none\n");
	} else {
		unsigned long pixels = values[0] * values[1];
		printf("%lu %lu %08lx %08lx\n", values[0], values[1], values[2] & 0xffffffffUL,
			   values[1 + pixels] & 0xffffffffUL);
	}
	if (data != NULL)
		XFree(data);
	XCloseDisplay(display);
	return 0;
}

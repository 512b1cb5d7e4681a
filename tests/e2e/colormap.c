/* Colormaps in the X server: "fw_colormap of WINDOW" prints a window's colormap (hex);
 * "fw_colormap exists CMAP..." prints how many of those colormaps the server still holds.
 * A window's colormap that outlives its window is server memory lost until the client ends. */
#include "x_helper.h"

#include <string.h>

static int gBadColor;

static int
on_error(Display* display, XErrorEvent* error)
{
	(void)display;
	if (error->error_code == BadColor)
		gBadColor = 1;
	return 0;
}

int
main(int argc, char** argv)
{
	if (argc < 3 || (strcmp(argv[1], "of") != 0 && strcmp(argv[1], "exists") != 0)) {
		fprintf(stderr, "usage: fw_colormap of WINDOW-ID | exists COLORMAP...\n");
		return 2;
	}
	Display* display = fw_open_display("fw_colormap");
	XSetErrorHandler(on_error);
	if (strcmp(argv[1], "of") == 0) {
		XWindowAttributes attributes;
		int got = XGetWindowAttributes(display, fw_window_arg("fw_colormap", argv[2]), &attributes);
		if (got)
			printf("0x%lx\n", (unsigned long)attributes.colormap);
		XCloseDisplay(display);
		return got ? 0 : 1;
	}
	int held = 0;
	for (int i = 2; i < argc; i++) {
		XColor color = {0};
		gBadColor = 0;
		XQueryColor(display, (Colormap)strtoul(argv[i], NULL, 0), &color);
		XSync(display, False);
		held += !gBadColor;
	}
	printf("%d\n", held);
	XCloseDisplay(display);
	return 0;
}

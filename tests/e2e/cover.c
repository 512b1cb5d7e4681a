/* Lays a plain X window over part of the screen and takes it away again, as another
 * program's window would: the windows under it must draw what it uncovers.
 * Usage: fw_cover X Y WIDTH HEIGHT
 * Maps a magenta window there, prints "covered" once it is on screen, and unmaps and
 * destroys it when standard input ends. Exits 2 on bad arguments. */
#include "x_helper.h"

static int
parse(const char* text, long* value)
{
	char* end = NULL;
	*value = strtol(text, &end, 10);
	return end != text && *end == '\0';
}

int
main(int argc, char** argv)
{
	long x, y, width, height;
	if (argc != 5 || !parse(argv[1], &x) || !parse(argv[2], &y) || !parse(argv[3], &width) ||
		!parse(argv[4], &height) || width < 1 || height < 1) {
		fprintf(stderr, "usage: fw_cover X Y WIDTH HEIGHT\n");
		return 2;
	}
	Display* display = fw_open_display("fw_cover");
	int screen = DefaultScreen(display);
	/* Override-redirect: a window manager neither moves nor frames it. */
	XSetWindowAttributes attributes = {0};
	attributes.override_redirect = True;
	attributes.background_pixel = 0xff00ff;
	attributes.event_mask = ExposureMask;
	Window cover =
		XCreateWindow(display, RootWindow(display, screen), (int)x, (int)y, (unsigned)width,
					  (unsigned)height, 0, CopyFromParent, InputOutput, CopyFromParent,
					  CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
	XMapRaised(display, cover);
	/* The first expose comes once the window is viewable and its background painted. */
	XEvent event;
	do
		XNextEvent(display, &event);
	while (event.type != Expose);
	XSync(display, False);
	printf("covered\n");
	fflush(stdout);

	while (getchar() != EOF) {
	}
	XUnmapWindow(display, cover);
	XDestroyWindow(display, cover);
	XSync(display, False);
	XCloseDisplay(display);
	return 0;
}

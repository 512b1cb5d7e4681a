/* For the speed scripts: waits until a window with a given title shows given colours at given
 * points, polling the X server every 0.2 ms, and prints the moment they all matched as
 * CLOCK_REALTIME nanoseconds (comparable with `date +%s%N`).
 * Usage: paint_wait TITLE TIMEOUT_MS X Y RRGGBB [X Y RRGGBB]...
 * A point outside the window does not match. Exits 1 on timeout. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "../tests/e2e/x_window.h"

static int
ignore_error(Display* display, XErrorEvent* error)
{
	(void)display;
	(void)error;
	return 0;
}

static long long
now_ns(int clock)
{
	struct timespec ts;
	clock_gettime(clock, &ts);
	return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int
matches(Display* display, Window window, int x, int y, unsigned long rgb)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes) || x >= attributes.width ||
		y >= attributes.height)
		return 0;
	XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (image == NULL)
		return 0;
	unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
	XDestroyImage(image);
	return pixel == rgb;
}

int
main(int argc, char** argv)
{
	if (argc < 6 || (argc - 3) % 3 != 0) {
		fprintf(stderr, "usage: paint_wait TITLE TIMEOUT_MS X Y RRGGBB...\n");
		return 2;
	}
	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "paint_wait: no display\n");
		return 2;
	}
	XSetErrorHandler(ignore_error);
	long long deadline = now_ns(CLOCK_MONOTONIC) + atoll(argv[2]) * 1000000LL;
	Window window = 0;
	while (now_ns(CLOCK_MONOTONIC) < deadline) {
		if (window == 0)
			window = find_window(display, DefaultRootWindow(display), argv[1]);
		if (window != 0) {
			int all = 1;
			for (int i = 3; i + 2 < argc && all; i += 3)
				all = matches(display, window, atoi(argv[i]), atoi(argv[i + 1]),
							  strtoul(argv[i + 2], NULL, 16));
			if (all) {
				printf("%lld\n", now_ns(CLOCK_REALTIME));
				return 0;
			}
		}
		usleep(200);
	}
	fprintf(stderr, "paint_wait: \"%s\" did not show the colours in time\n", argv[1]);
	return 1;
}

/* For the release bench: presses a covered cell through XTest, holds it for a random 40 to
 * 140 ms, lets go, and reads the cell's top-left pixel back from the X server as fast as it
 * answers, from the press until the cell shows its uncovered colour; then starts a new game
 * (Ctrl+N, the window must have the focus) for the next trial, pressing 200 ms after it has
 * shown. One line a trial:
 *   trial N hold H pressed P result R poll Q raised F
 * in ms: H the hold, P the press to the pressed colour, R the release to the uncovered
 * colour, Q the release's poll to the uncovered colour (below), F 1 when the covered colour
 * showed again between the release and the result (an intermediate frame), else 0.
 * The board polls the pointer every 20 ms from the moment it has drawn the pressed cell:
 * where that frame reaches the screen at once, the polls are the pressed frame's moment plus
 * 20 ms steps, and Q is the result's moment less the first of them after the release (an
 * estimate: each poll comes a little later than the step, so Q is rather too large).
 * Usage: release_watch TITLE TRIALS SCREEN_X SCREEN_Y CELL_X CELL_Y [SEED]
 * (SCREEN_X, SCREEN_Y) is where the pointer presses, (CELL_X, CELL_Y) the pixel read back,
 * in the window's coordinates. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "../tests/e2e/x_window.h"

enum { kCovered = 0xffffff, kPressed = 0x969696, kUncovered = 0x909090 };

static unsigned long
cell(Display* display, Window window, int x, int y)
{
	XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (image == NULL)
		return 0;
	unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
	XDestroyImage(image);
	return pixel;
}

/* Polls until the cell shows `rgb`; the moment, or -1 after `timeoutUs`. */
static long long
wait_for(Display* display, Window window, int x, int y, unsigned long rgb, long long timeoutUs)
{
	long long start = now_us();
	while (now_us() - start < timeoutUs) {
		if (cell(display, window, x, y) == rgb)
			return now_us();
	}
	return -1;
}

static void
new_game(Display* display)
{
	KeyCode control = XKeysymToKeycode(display, XK_Control_L);
	KeyCode n = XKeysymToKeycode(display, XK_n);
	XTestFakeKeyEvent(display, control, True, CurrentTime);
	XTestFakeKeyEvent(display, n, True, CurrentTime);
	XTestFakeKeyEvent(display, n, False, CurrentTime);
	XTestFakeKeyEvent(display, control, False, CurrentTime);
	XSync(display, False);
}

static int
by_value(const void* a, const void* b)
{
	double x = *(const double*)a, y = *(const double*)b;
	return x < y ? -1 : x > y;
}

static double
median(double* values, int count)
{
	qsort(values, (size_t)count, sizeof *values, by_value);
	return values[(count - 1) / 2];
}

int
main(int argc, char** argv)
{
	if (argc < 7) {
		fprintf(stderr,
				"usage: release_watch TITLE TRIALS SCREEN_X SCREEN_Y CELL_X CELL_Y [SEED]\n");
		return 2;
	}
	int trials = atoi(argv[2]), sx = atoi(argv[3]), sy = atoi(argv[4]);
	int cx = atoi(argv[5]), cy = atoi(argv[6]);
	srand(argc > 7 ? (unsigned)atoi(argv[7]) : 1u);
	Display* display = XOpenDisplay(NULL);
	if (display == NULL || trials < 1)
		return 2;
	Window window = find_window(display, DefaultRootWindow(display), argv[1]);
	if (window == None) {
		fprintf(stderr, "release_watch: no window \"%s\"\n", argv[1]);
		return 1;
	}
	double* result = calloc((size_t)trials, sizeof *result);
	double* poll = calloc((size_t)trials, sizeof *poll);
	int raisedTotal = 0, done = 0;
	XTestFakeMotionEvent(display, -1, sx, sy, CurrentTime);
	XSync(display, False);
	for (int t = 0; t < trials; t++) {
		new_game(display);
		if (wait_for(display, window, cx, cy, kCovered, 5000000) < 0) {
			fprintf(stderr, "release_watch: no new game\n");
			return 1;
		}
		/* As a player's press comes, long after the new game's last frame: a press right
		 * after it would wait for the next display frame. */
		long long idle = now_us();
		while (now_us() - idle < 200000) {
		}
		long long holdUs = 40000 + rand() % 100001;
		long long down = now_us();
		XTestFakeButtonEvent(display, 1, True, CurrentTime);
		XSync(display, False);
		long long pressed = wait_for(display, window, cx, cy, kPressed, 2000000);
		if (pressed < 0) {
			fprintf(stderr, "release_watch: the cell was never pressed\n");
			return 1;
		}
		while (now_us() - down < holdUs) {
		}
		XTestFakeButtonEvent(display, 1, False, CurrentTime);
		XSync(display, False);
		long long up = now_us(), shown = -1;
		int raised = 0;
		while (now_us() - up < 2000000) {
			unsigned long pixel = cell(display, window, cx, cy);
			if (pixel == kCovered)
				raised = 1;
			if (pixel == kUncovered) {
				shown = now_us();
				break;
			}
		}
		if (shown < 0) {
			fprintf(stderr, "release_watch: the cell was never uncovered\n");
			return 1;
		}
		long long firstPoll = pressed + (long long)ceil((double)(up - pressed) / 20000.0) * 20000;
		result[done] = (double)(shown - up) / 1000.0;
		poll[done] = (double)(shown - firstPoll) / 1000.0;
		raisedTotal += raised;
		printf("trial %d hold %.1f pressed %.1f result %.1f poll %.1f raised %d\n", t + 1,
			   (double)(up - down) / 1000.0, (double)(pressed - down) / 1000.0, result[done],
			   poll[done], raised);
		fflush(stdout);
		done++;
	}
	double fastest = result[0], slowest = result[0];
	for (int i = 1; i < done; i++) {
		fastest = result[i] < fastest ? result[i] : fastest;
		slowest = result[i] > slowest ? result[i] : slowest;
	}
	printf("trials %d raised %d result median %.1f ms (%.1f to %.1f) poll median %.1f ms\n", done,
		   raisedTotal, median(result, done), fastest, slowest, median(poll, done));
	XCloseDisplay(display);
	return 0;
}

/* Real-rate pointer input through XTest, for the end-to-end tests and the latency bench:
 * xdotool cannot move the pointer at a mouse's rate (125 Hz to 8 kHz), nor press two
 * buttons a few milliseconds apart as a hand's chord does.
 * Usage: fw_xinput STEP...
 *   move X Y              the pointer to screen pixel (X, Y)
 *   down B | up B         press or release X button B (1 left, 2 middle, 3 right)
 *   sleep MS              wait MS milliseconds
 *   jitter MS RATE X Y    for MS milliseconds, RATE moves a second around (X, Y), none
 *                         more than 2 pixels away (a hand holding still on one cell)
 *   mark                  print the moment as CLOCK_REALTIME nanoseconds (as `date +%s%N`)
 *   in WINDOW             later positions are in that X window's coordinates (a window
 *                         manager's frame moves a window after it maps; xdotool's idea of
 *                         where it is can be stale)
 * Every event is flushed to the server as it is made. Exits 2 on a bad step. */
#include <X11/extensions/XTest.h>

#include <errno.h>
#include <string.h>
#include <time.h>

#include "x_helper.h"

static long long
now_ns(clockid_t clock)
{
	struct timespec ts;
	clock_gettime(clock, &ts);
	return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void
sleep_until(long long deadline)
{
	struct timespec ts = {(time_t)(deadline / 1000000000LL), (long)(deadline % 1000000000LL)};
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) == EINTR) {
	}
}

static int
number(const char* text, long min, long max, long* value)
{
	char* end = NULL;
	errno = 0;
	long v = strtol(text, &end, 10);
	if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
		return 0;
	*value = v;
	return 1;
}

static int
usage(const char* why)
{
	fprintf(stderr, "fw_xinput: %s\n", why);
	fprintf(stderr, "usage: fw_xinput {move X Y | down B | up B | sleep MS | "
					"jitter MS RATE X Y | mark | in WINDOW}...\n");
	return 2;
}

static Window gIn = None;

static void
move(Display* display, long x, long y)
{
	if (gIn != None) {
		int rx = 0, ry = 0;
		Window child;
		if (!XTranslateCoordinates(display, gIn, DefaultRootWindow(display), (int)x, (int)y, &rx,
								   &ry, &child)) {
			fprintf(stderr, "fw_xinput: window 0x%lx is not on the pointer's screen\n", gIn);
			exit(1);
		}
		x = rx;
		y = ry;
	}
	XTestFakeMotionEvent(display, -1, (int)x, (int)y, CurrentTime);
	XFlush(display);
}

int
main(int argc, char** argv)
{
	Display* display = fw_open_display("fw_xinput");
	int event, error, major, minor;
	if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
		fprintf(stderr, "fw_xinput: the X server has no XTest extension\n");
		return 1;
	}
	for (int i = 1; i < argc; i++) {
		const char* step = argv[i];
		long a, b, c, d;
		if (strcmp(step, "move") == 0) {
			if (i + 2 >= argc || !number(argv[i + 1], -100000, 100000, &a) ||
				!number(argv[i + 2], -100000, 100000, &b))
				return usage("move needs X and Y");
			move(display, a, b);
			i += 2;
		} else if (strcmp(step, "down") == 0 || strcmp(step, "up") == 0) {
			if (i + 1 >= argc || !number(argv[i + 1], 1, 9, &a))
				return usage("down and up need a button from 1 to 9");
			XTestFakeButtonEvent(display, (unsigned)a, step[0] == 'd', CurrentTime);
			XFlush(display);
			i += 1;
		} else if (strcmp(step, "sleep") == 0) {
			if (i + 1 >= argc || !number(argv[i + 1], 0, 3600000, &a))
				return usage("sleep needs milliseconds");
			sleep_until(now_ns(CLOCK_MONOTONIC) + a * 1000000LL);
			i += 1;
		} else if (strcmp(step, "jitter") == 0) {
			if (i + 4 >= argc || !number(argv[i + 1], 0, 3600000, &a) ||
				!number(argv[i + 2], 0, 100000, &b) || !number(argv[i + 3], -100000, 100000, &c) ||
				!number(argv[i + 4], -100000, 100000, &d))
				return usage("jitter needs MS RATE X Y");
			long long start = now_ns(CLOCK_MONOTONIC);
			long long end = start + a * 1000000LL;
			static const int kDx[] = {1, 2, 1, 0, -1, -2, -1, 0};
			static const int kDy[] = {-1, 0, 1, 2, 1, 0, -1, -2};
			if (b == 0) {
				sleep_until(end);
			} else {
				long long period = 1000000000LL / b;
				for (long long n = 0;; n++) {
					long long at = start + n * period;
					if (at >= end)
						break;
					sleep_until(at);
					move(display, c + kDx[n % 8], d + kDy[n % 8]);
				}
				sleep_until(end);
			}
			i += 4;
		} else if (strcmp(step, "in") == 0) {
			if (i + 1 >= argc)
				return usage("in needs a window id");
			gIn = fw_window_arg("fw_xinput", argv[i + 1]);
			i += 1;
		} else if (strcmp(step, "mark") == 0) {
			XSync(display, False);
			printf("%lld\n", now_ns(CLOCK_REALTIME));
			fflush(stdout);
		} else {
			return usage("unknown step");
		}
	}
	XSync(display, False);
	XCloseDisplay(display);
	return 0;
}

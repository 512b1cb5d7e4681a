/* For the frames bench: turns the mouse wheel one notch at a time over a window (XTest) and
 * reads a full-width band of the window back from the X server as fast as it answers,
 * until it has been still for 300 ms. Every distinct picture between the one before
 * the notch and the one it settles on is a frame; a frame is torn when, cut into 16-pixel
 * pieces, some pieces already show the settled picture and others still the one before
 * (or show neither). Prints one line a notch: "notch N frames F torn T complete MS", MS
 * from the notch to the first frame equal to the settled one, then a summary.
 * Usage: frame_watch TITLE NOTCHES [BUTTON]   (BUTTON 5: wheel down, the default) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "../tests/e2e/x_window.h"

enum { kRows = 40, kPiece = 16 };

static int gWidth, gRowY[1];

/* The band's pixels, kRows * gWidth of them: one request, so one moment of the server. */
static void
capture(Display* display, Window window, unsigned long* out)
{
	XImage* image =
		XGetImage(display, window, 0, gRowY[0], (unsigned)gWidth, kRows, AllPlanes, ZPixmap);
	for (int r = 0; r < kRows; r++) {
		for (int x = 0; x < gWidth; x++)
			out[r * gWidth + x] = image != NULL ? XGetPixel(image, x, r) : 0;
	}
	if (image != NULL)
		XDestroyImage(image);
}

static int
same_piece(const unsigned long* a, const unsigned long* b, int r, int piece)
{
	int from = piece * kPiece, to = from + kPiece < gWidth ? from + kPiece : gWidth;
	return memcmp(a + r * gWidth + from, b + r * gWidth + from, (size_t)(to - from) * sizeof *a) ==
		   0;
}

/* 1 when the frame mixes pieces of the two pictures, or shows a piece of neither. */
static int
torn(const unsigned long* frame, const unsigned long* before, const unsigned long* after)
{
	int pieces = (gWidth + kPiece - 1) / kPiece, old = 0, fresh = 0;
	for (int r = 0; r < kRows; r++) {
		for (int p = 0; p < pieces; p++) {
			int isOld = same_piece(frame, before, r, p), isNew = same_piece(frame, after, r, p);
			if (!isOld && !isNew)
				return 1;
			old += isOld && !isNew;
			fresh += isNew && !isOld;
		}
	}
	return old > 0 && fresh > 0;
}

int
main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: frame_watch TITLE NOTCHES [BUTTON]\n");
		return 2;
	}
	int notches = atoi(argv[2]);
	unsigned button = argc > 3 ? (unsigned)atoi(argv[3]) : 5;
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return 1;
	Window window = find_window(display, DefaultRootWindow(display), argv[1]);
	if (window == None) {
		fprintf(stderr, "frame_watch: no window \"%s\"\n", argv[1]);
		return 1;
	}
	XWindowAttributes attributes;
	XGetWindowAttributes(display, window, &attributes);
	int rx = 0, ry = 0;
	Window child;
	XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rx, &ry, &child);
	int screenW = DisplayWidth(display, DefaultScreen(display));
	int screenH = DisplayHeight(display, DefaultScreen(display));
	gWidth = attributes.width < screenW - rx ? attributes.width : screenW - rx;
	int height = attributes.height < screenH - ry ? attributes.height : screenH - ry;
	gRowY[0] = height / 2 - kRows / 2;

	size_t size = (size_t)kRows * gWidth;
	unsigned long* before = calloc(size, sizeof *before);
	unsigned long* now = calloc(size, sizeof *now);
	unsigned long* last = calloc(size, sizeof *last);
	int maxFrames = 256, tornTotal = 0, framesTotal = 0;
	unsigned long** frames = calloc((size_t)maxFrames, sizeof *frames);
	long long* frameAt = calloc((size_t)maxFrames, sizeof *frameAt);
	for (int i = 0; i < maxFrames; i++)
		frames[i] = calloc(size, sizeof **frames);
	double worst = 0;

	XTestFakeMotionEvent(display, -1, rx + gWidth / 2, ry + height / 2, CurrentTime);
	XSync(display, False);
	for (int n = 0; n < notches; n++) {
		capture(display, window, before);
		memcpy(last, before, size * sizeof *last);
		long long t0 = now_us();
		XTestFakeButtonEvent(display, button, True, CurrentTime);
		XTestFakeButtonEvent(display, button, False, CurrentTime);
		XSync(display, False);
		int count = 0;
		long long still = now_us();
		while (now_us() - still < 300000 && now_us() - t0 < 10000000) {
			capture(display, window, now);
			if (memcmp(now, last, size * sizeof *now) != 0) {
				if (count < maxFrames) {
					memcpy(frames[count], now, size * sizeof *now);
					frameAt[count] = now_us();
				}
				count++;
				memcpy(last, now, size * sizeof *now);
				still = now_us();
			}
		}
		int tornHere = 0;
		double complete = -1;
		for (int f = 0; f < count && f < maxFrames; f++) {
			tornHere += torn(frames[f], before, last);
			if (complete < 0 && memcmp(frames[f], last, size * sizeof *last) == 0)
				complete = (double)(frameAt[f] - t0) / 1000.0;
		}
		if (count == 0)
			complete = 0;
		printf("notch %d frames %d torn %d complete %.1f\n", n + 1, count, tornHere, complete);
		fflush(stdout);
		tornTotal += tornHere;
		framesTotal += count;
		if (complete > worst)
			worst = complete;
	}
	printf("notches %d frames %d torn %d worst %.1f ms\n", notches, framesTotal, tornTotal, worst);
	XCloseDisplay(display);
	return 0;
}

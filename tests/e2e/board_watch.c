/* For test_new_board_frames.sh and bench/board_frames.sh: asks for a new board through XTest
 * (Ctrl+DIGIT, or a click on a dialog's button) and reads the whole window back from the X server
 * (MIT-SHM) as fast as it answers, until it has been still for 500 ms (or MS). Every distinct
 * picture is a frame; the last one is the new board. A frame at the new board's size that is not
 * that board is bad: black where it has more black pixels than the board, else partial. Pixels
 * inside an ignored rectangle (where a closing dialog lay over the window) are left out. Prints
 * "frames F new_size N black B partial P painted MS size WxH", MS from the request to the first
 * frame equal to the new board. Usage: board_watch TITLE key DIGIT [ignore X Y W H] [still MS]
 *        board_watch TITLE click SCREEN_X SCREEN_Y [ignore X Y W H] [still MS]
 * (the ignored rectangle in screen coordinates) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include "x_window.h"

enum { kMaxFrames = 4096 };

struct Frame {
	int width, height;
	uint64_t hash;
	long black;
	long long at;
};

static int gFailed;

static int
note_error(Display* display, XErrorEvent* error)
{
	(void)display;
	(void)error;
	gFailed = 1;
	return 0;
}

int
main(int argc, char** argv)
{
	if (argc < 4) {
		fprintf(stderr,
				"usage: board_watch TITLE {key DIGIT | click X Y} [ignore X Y W H] [still MS]\n");
		return 2;
	}
	int click = strcmp(argv[2], "click") == 0;
	int next = click ? 5 : 4;
	if (click && argc < 5)
		return 2;
	int ix = 0, iy = 0, iw = 0, ih = 0;
	long long stillUs = 500000;
	for (int i = next; i < argc; i++) {
		if (strcmp(argv[i], "ignore") == 0 && i + 4 < argc) {
			ix = atoi(argv[i + 1]);
			iy = atoi(argv[i + 2]);
			iw = atoi(argv[i + 3]);
			ih = atoi(argv[i + 4]);
			i += 4;
		} else if (strcmp(argv[i], "still") == 0 && i + 1 < argc) {
			stillUs = atoll(argv[++i]) * 1000;
		}
	}
	Display* display = XOpenDisplay(NULL);
	if (display == NULL || !XShmQueryExtension(display))
		return 2;
	XSetErrorHandler(note_error);
	Window root = DefaultRootWindow(display);
	Window window = find_window(display, root, argv[1]);
	if (window == None) {
		fprintf(stderr, "board_watch: no window \"%s\"\n", argv[1]);
		return 1;
	}
	int screen = DefaultScreen(display);
	int screenW = DisplayWidth(display, screen), screenH = DisplayHeight(display, screen);
	XShmSegmentInfo shm;
	shm.shmid = shmget(IPC_PRIVATE, (size_t)screenW * screenH * 4, IPC_CREAT | 0600);
	shm.shmaddr = shmat(shm.shmid, NULL, 0);
	shm.readOnly = False;
	XShmAttach(display, &shm);
	XSync(display, False);
	shmctl(shm.shmid, IPC_RMID, NULL);

	struct Frame* frames = calloc(kMaxFrames, sizeof *frames);
	size_t bytes = (size_t)screenW * screenH * 4;
	uint32_t* last = calloc(bytes, 1);
	int count = 0, lastW = -1, lastH = -1;

	long long t0 = now_us();
	if (click) {
		XTestFakeMotionEvent(display, -1, atoi(argv[3]), atoi(argv[4]), CurrentTime);
		XTestFakeButtonEvent(display, 1, True, CurrentTime);
		XTestFakeButtonEvent(display, 1, False, CurrentTime);
	} else {
		KeyCode control = XKeysymToKeycode(display, XK_Control_L);
		KeyCode digit = XKeysymToKeycode(display, XK_0 + atoi(argv[3]));
		XTestFakeKeyEvent(display, control, True, CurrentTime);
		XTestFakeKeyEvent(display, digit, True, CurrentTime);
		XTestFakeKeyEvent(display, digit, False, CurrentTime);
		XTestFakeKeyEvent(display, control, False, CurrentTime);
	}
	XSync(display, False);
	long long still = now_us();
	while (now_us() - still < stillUs && now_us() - t0 < 20000000) {
		XWindowAttributes a;
		int rx = 0, ry = 0;
		Window child;
		gFailed = 0;
		if (!XGetWindowAttributes(display, window, &a) ||
			!XTranslateCoordinates(display, window, root, 0, 0, &rx, &ry, &child))
			continue;
		/* The part of the window on the screen: the rest cannot be read back. */
		int w = a.width < screenW - rx ? a.width : screenW - rx;
		int h = a.height < screenH - ry ? a.height : screenH - ry;
		if (w <= 0 || h <= 0)
			continue;
		XImage* image = XShmCreateImage(display, a.visual, (unsigned)a.depth, ZPixmap, shm.shmaddr,
										&shm, (unsigned)w, (unsigned)h);
		if (image == NULL)
			continue;
		int ok = XShmGetImage(display, window, image, 0, 0, AllPlanes);
		XSync(display, False);
		long long at = now_us();
		if (!ok || gFailed || image->bits_per_pixel != 32) {
			image->data = NULL;
			XDestroyImage(image);
			continue;
		}
		uint64_t hash = 1469598103934665603ULL;
		long black = 0;
		int changed = w != lastW || h != lastH;
		for (int y = 0; y < h; y++) {
			const uint32_t* row =
				(const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
			int sy = ry + y;
			for (int x = 0; x < w; x++) {
				int sx = rx + x;
				if (sx >= ix && sx < ix + iw && sy >= iy && sy < iy + ih)
					continue;
				uint32_t p = row[x] & 0xffffff;
				hash = (hash ^ p) * 1099511628211ULL;
				black += p == 0;
				if (last[(size_t)y * w + x] != p) {
					changed = 1;
					last[(size_t)y * w + x] = p;
				}
			}
		}
		image->data = NULL;
		XDestroyImage(image);
		if (!changed || count >= kMaxFrames)
			continue;
		lastW = w;
		lastH = h;
		frames[count++] = (struct Frame){w, h, hash, black, at};
		still = at;
	}
	free(last);
	XShmDetach(display, &shm);
	shmdt(shm.shmaddr);
	XCloseDisplay(display);
	if (count == 0) {
		printf("frames 0 new_size 0 black 0 partial 0 painted -1 size 0x0\n");
		free(frames);
		return 0;
	}
	struct Frame* board = &frames[count - 1];
	int newSize = 0, black = 0, partial = 0;
	double painted = -1;
	for (int f = 0; f < count; f++) {
		struct Frame* frame = &frames[f];
		if (frame->width != board->width || frame->height != board->height)
			continue;
		newSize++;
		if (frame->hash == board->hash) {
			if (painted < 0)
				painted = (double)(frame->at - t0) / 1000.0;
			continue;
		}
		if (painted >= 0)
			continue; /* after the board: another change, not this one's */
		if (frame->black > board->black)
			black++;
		else
			partial++;
	}
	printf("frames %d new_size %d black %d partial %d painted %.1f size %dx%d\n", count, newSize,
		   black, partial, painted, board->width, board->height);
	free(frames);
	return 0;
}

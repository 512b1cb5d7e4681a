/* A randomized input soak of the running game through XTest: board presses of every button,
 * pair and all three with random holds, moves and drags; the face, the menus and their
 * items; shortcuts and editing keys; text typed into the custom-board dialog; the alerts'
 * buttons and keys; the best-times window; close boxes; now and then SIGTERM, SIGINT or
 * SIGHUP, which must end the game. Every few seconds a liveness check closes every window
 * but the main one, has the main window answer two shortcuts, and covers and uncovers it:
 * it must draw exactly what it showed before.
 * Usage: fw_soak SEED SECONDS PID [OUTDIR]
 *   SEED     the random sequence: the same seed makes the same choices, though which
 *            windows are open when they come depends on how fast the game answers
 *   SECONDS  how long to send input
 *   PID      the game's process (a child of the caller, so it stays a zombie once ended)
 *   OUTDIR   where the images of a failed repaint check go (default .)
 * Prints one line per action to standard error and a summary to standard output:
 * "soak: ACTIONS actions, INPUTS inputs, CHECKS checks, SECONDS s".
 * Exits 0 when the time is up and the last check passed, 3 when the game ended (its exit
 * status is the caller's to judge), 1 on a failed check, 2 on bad arguments. */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "x_helper.h"

/* ---- time, randomness, bookkeeping ---------------------------------------------------- */

static long long
now_ms(void)
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static void serve_clipboard(void);
static int gClipboardOwned;
static int gConnection = -1;

/* Waits, answering the game's clipboard requests meanwhile while the soak owns it. */
static void
sleep_ms(long ms)
{
	if (ms <= 0)
		return;
	if (!gClipboardOwned) {
		struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
		while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
		}
		return;
	}
	long long end = now_ms() + ms;
	for (long long left = ms; left > 0; left = end - now_ms()) {
		serve_clipboard();
		struct pollfd fd = {gConnection, POLLIN, 0};
		poll(&fd, 1, (int)left);
	}
	serve_clipboard();
}

static uint64_t gRandom;

static uint64_t
next_random(void)
{
	/* splitmix64: small, and the same sequence on every machine. */
	uint64_t z = (gRandom += 0x9e3779b97f4a7c15ULL);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
	return z ^ (z >> 31);
}

/* A whole number from lo to hi, both included. */
static int
pick(int lo, int hi)
{
	return lo + (int)(next_random() % (uint64_t)(hi - lo + 1));
}

static int
chance(int percent)
{
	return pick(0, 99) < percent;
}

/* A duration leaning to short ones: most holds and pauses of a hand are brief. */
static int
short_ms(int most)
{
	int r = pick(0, 99);
	if (r < 60)
		return pick(0, most / 4);
	if (r < 90)
		return pick(0, most);
	return pick(most, most * 3);
}

static Display* gDisplay;
static Window gRoot;
static int gScreenW, gScreenH;
static int gPid;
static const char* gOutDir = ".";
static long long gStart;
static long long gInputs;
static long gActions;
static long gChecks;
static unsigned gHeld; /* buttons held down, bit B for button B */
static int gPointerX, gPointerY;

static void
say(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	fprintf(stderr, "%8.3f ", (double)(now_ms() - gStart) / 1000.0);
	vfprintf(stderr, format, args);
	fputc('\n', stderr);
	va_end(args);
}

static int
ignore_x_error(Display* display, XErrorEvent* error)
{
	/* Windows come and go under the soak's feet: a request about one that has just gone
	 * fails, and the soak goes on. */
	(void)display;
	(void)error;
	return 0;
}

/* The game's state from /proc: 1 while it runs, 0 once it has ended (a zombie has). */
static int
game_running(void)
{
	char path[64], text[512];
	snprintf(path, sizeof(path), "/proc/%d/stat", gPid);
	FILE* file = fopen(path, "r");
	if (file == NULL)
		return 0;
	size_t n = fread(text, 1, sizeof(text) - 1, file);
	fclose(file);
	text[n] = '\0';
	const char* close = strrchr(text, ')');
	return close != NULL && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X';
}

/* ---- input ------------------------------------------------------------------------------ */

static void
move_to(int x, int y)
{
	gPointerX = x;
	gPointerY = y;
	XTestFakeMotionEvent(gDisplay, -1, x, y, CurrentTime);
	XFlush(gDisplay);
	gInputs++;
}

static void
button(int which, int down)
{
	if (down)
		gHeld |= 1u << which;
	else
		gHeld &= ~(1u << which);
	XTestFakeButtonEvent(gDisplay, (unsigned)which, down, CurrentTime);
	XFlush(gDisplay);
	gInputs++;
}

static void
release_all(void)
{
	for (int b = 1; b <= 7; b++) {
		if (gHeld & (1u << b))
			button(b, 0);
	}
}

/* Moves to (x, y) in `ms` milliseconds at `rate` moves a second, on a straight line with a
 * pixel of tremor; rate 0 jumps there after the time. */
static void
glide(int x, int y, int ms, int rate)
{
	if (rate <= 0 || ms <= 0) {
		sleep_ms(ms);
		move_to(x, y);
		return;
	}
	int fromX = gPointerX, fromY = gPointerY;
	long long start = now_ms();
	long steps = (long)ms * rate / 1000;
	if (steps < 1)
		steps = 1;
	if (steps > 20000)
		steps = 20000;
	for (long i = 1; i <= steps; i++) {
		long long at = start + (long long)ms * i / steps;
		long long wait = at - now_ms();
		if (wait > 0)
			sleep_ms((long)wait);
		int px = fromX + (int)((long)(x - fromX) * i / steps) + pick(-1, 1);
		int py = fromY + (int)((long)(y - fromY) * i / steps) + pick(-1, 1);
		move_to(px, py);
	}
	move_to(x, y);
}

/* Keys: keycodes found in the server's map, and spare keycodes bound on demand to the
 * characters the map lacks (as a compose key or an input method would produce them). */
static int gMinKeycode, gMaxKeycode;
static int gSpare[8];
static int gSpareCount;
static KeySym gSpareSym[8];
static int gSpareNext;

static void
find_spare_keycodes(void)
{
	int perCode = 0;
	XDisplayKeycodes(gDisplay, &gMinKeycode, &gMaxKeycode);
	KeySym* map = XGetKeyboardMapping(gDisplay, (KeyCode)gMinKeycode, gMaxKeycode - gMinKeycode + 1,
									  &perCode);
	for (int code = gMaxKeycode; code >= gMinKeycode && gSpareCount < 8; code--) {
		int empty = 1;
		for (int k = 0; k < perCode; k++) {
			if (map[(code - gMinKeycode) * perCode + k] != NoSymbol)
				empty = 0;
		}
		if (empty)
			gSpare[gSpareCount++] = code;
	}
	XFree(map);
}

static void
key_code(int code, int down)
{
	XTestFakeKeyEvent(gDisplay, (unsigned)code, down, CurrentTime);
	XFlush(gDisplay);
	gInputs++;
}

/* Presses and releases the key of `sym`, with Shift where the map has it shifted. */
static void
tap_sym(KeySym sym)
{
	int code = XKeysymToKeycode(gDisplay, sym);
	int shift = 0;
	if (code != 0) {
		if (XkbKeycodeToKeysym(gDisplay, (KeyCode)code, 0, 0) != sym)
			shift = XkbKeycodeToKeysym(gDisplay, (KeyCode)code, 0, 1) == sym;
		if (!shift && XkbKeycodeToKeysym(gDisplay, (KeyCode)code, 0, 0) != sym)
			code = 0;
	}
	if (code == 0) {
		if (gSpareCount == 0)
			return;
		int slot = -1;
		for (int i = 0; i < gSpareCount; i++) {
			if (gSpareSym[i] == sym)
				slot = i;
		}
		if (slot < 0) {
			slot = gSpareNext;
			gSpareNext = (gSpareNext + 1) % gSpareCount;
			KeySym both[2] = {sym, sym};
			XChangeKeyboardMapping(gDisplay, gSpare[slot], 2, both, 1);
			XSync(gDisplay, False);
			gSpareSym[slot] = sym;
			/* Clients read the new map when its notice reaches them. */
			sleep_ms(5);
		}
		code = gSpare[slot];
	}
	int shiftCode = XKeysymToKeycode(gDisplay, XK_Shift_L);
	if (shift)
		key_code(shiftCode, 1);
	key_code(code, 1);
	sleep_ms(pick(0, 8));
	key_code(code, 0);
	if (shift)
		key_code(shiftCode, 0);
}

/* A key with modifiers held: "ctrl", "alt", "shift" bits. */
enum { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4 };

static void
chord_sym(int mods, KeySym sym)
{
	static const KeySym kMods[3] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
	for (int i = 0; i < 3; i++) {
		if (mods & (1 << i))
			key_code(XKeysymToKeycode(gDisplay, kMods[i]), 1);
	}
	tap_sym(sym);
	for (int i = 2; i >= 0; i--) {
		if (mods & (1 << i))
			key_code(XKeysymToKeycode(gDisplay, kMods[i]), 0);
	}
}

/* Decodes one UTF-8 character at *text into a keysym and advances past it. */
static KeySym
utf8_sym(const char** text)
{
	const unsigned char* s = (const unsigned char*)*text;
	unsigned cp = s[0];
	int n = 1;
	if (cp >= 0xf0) {
		cp = ((cp & 0x07u) << 18) | ((s[1] & 0x3fu) << 12) | ((s[2] & 0x3fu) << 6) | (s[3] & 0x3fu);
		n = 4;
	} else if (cp >= 0xe0) {
		cp = ((cp & 0x0fu) << 12) | ((s[1] & 0x3fu) << 6) | (s[2] & 0x3fu);
		n = 3;
	} else if (cp >= 0xc0) {
		cp = ((cp & 0x1fu) << 6) | (s[1] & 0x3fu);
		n = 2;
	}
	*text += n;
	if (cp == ' ')
		return XK_space;
	if (cp < 0x100)
		return cp; /* Latin-1 keysyms are their code points */
	return 0x01000000 | cp;
}

static void
type_text(const char* text)
{
	while (*text != '\0') {
		tap_sym(utf8_sym(&text));
		sleep_ms(pick(0, 6));
	}
}

/* ---- the game's windows ---------------------------------------------------------------- */

enum { KIND_MAIN, KIND_CUSTOM, KIND_SCORES, KIND_ALERT, KIND_OTHER };
static const char* const kKindName[] = {"main", "custom", "scores", "alert", "other"};

typedef struct {
	Window id;
	int kind;
	int x, y, w, h;
} GameWindow;

#define MAX_WINDOWS 64
static GameWindow gWindows[MAX_WINDOWS];
static int gWindowCount;
static Atom gNetWmPid, gNetWmName, gUtf8String, gWmProtocols, gWmDelete, gClientList;
static Atom gActiveWindow, gWmState, gShaded, gHidden, gMaxVert, gMaxHorz;
static int gManaged;    /* a window manager manages the windows */
static int gMainHidden; /* its main window is iconified, shaded or on another desktop */

static int
window_pid(Window w)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = NULL;
	int pid = -1;
	if (XGetWindowProperty(gDisplay, w, gNetWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
						   &after, &data) == Success &&
		data != NULL && count == 1 && format == 32)
		pid = (int)*(unsigned long*)data;
	if (data != NULL)
		XFree(data);
	return pid;
}

static void
window_title(Window w, char* title, size_t size)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = NULL;
	title[0] = '\0';
	if (XGetWindowProperty(gDisplay, w, gNetWmName, 0, 256, False, gUtf8String, &type, &format,
						   &count, &after, &data) == Success &&
		data != NULL && format == 8) {
		snprintf(title, size, "%s", (char*)data);
	} else {
		char* name = NULL;
		if (XFetchName(gDisplay, w, &name) && name != NULL) {
			snprintf(title, size, "%s", name);
			XFree(name);
		}
	}
	if (data != NULL)
		XFree(data);
}

/* The windows a window manager manages, bottom to top, or NULL without one. */
static Window*
managed_windows(unsigned long* count)
{
	Atom type;
	int format;
	unsigned long after;
	unsigned char* data = NULL;
	*count = 0;
	if (XGetWindowProperty(gDisplay, gRoot, gClientList, 0, 4096, False, XA_WINDOW, &type, &format,
						   count, &after, &data) != Success ||
		data == NULL || format != 32) {
		if (data != NULL)
			XFree(data);
		*count = 0;
		return NULL;
	}
	return (Window*)data;
}

static void
to_window_manager(Window w, Atom type, long a, long b, long c)
{
	XEvent event;
	memset(&event, 0, sizeof(event));
	event.xclient.type = ClientMessage;
	event.xclient.window = w;
	event.xclient.message_type = type;
	event.xclient.format = 32;
	event.xclient.data.l[0] = a;
	event.xclient.data.l[1] = b;
	event.xclient.data.l[2] = c;
	event.xclient.data.l[3] = 2; /* from a pager or a tool, not the program */
	XSendEvent(gDisplay, gRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

/* Input anywhere can reach a window manager's frames and menus, which iconify, shade,
 * maximize or send a window to another desktop: the window comes back as a player would
 * fetch it. */
static void
restore(Window w)
{
	to_window_manager(w, gWmState, 0, (long)gShaded, (long)gHidden);
	to_window_manager(w, gWmState, 0, (long)gMaxVert, (long)gMaxHorz);
	to_window_manager(w, gActiveWindow, 2, CurrentTime, None);
	XFlush(gDisplay);
}

/* The game's mapped top-level windows, bottom to top, at their places on the screen. */
static void
find_windows(void)
{
	gWindowCount = 0;
	XSync(gDisplay, False);
	unsigned long count = 0;
	Window* windows = managed_windows(&count);
	gManaged = windows != NULL;
	gMainHidden = 0;
	if (windows == NULL) {
		Window rootOut, parent;
		unsigned children = 0;
		if (!XQueryTree(gDisplay, gRoot, &rootOut, &parent, &windows, &children))
			return;
		count = children;
	}
	for (unsigned long i = 0; i < count && gWindowCount < MAX_WINDOWS; i++) {
		XWindowAttributes a;
		Window child;
		int x = 0, y = 0;
		if (!XGetWindowAttributes(gDisplay, windows[i], &a) ||
			!XTranslateCoordinates(gDisplay, windows[i], gRoot, 0, 0, &x, &y, &child))
			continue;
		if (a.override_redirect || a.class != InputOutput || window_pid(windows[i]) != gPid)
			continue;
		char title[256];
		window_title(windows[i], title, sizeof(title));
		if (a.map_state != IsViewable) {
			if (gManaged) {
				gMainHidden |= strcmp(title, "Fieldwarden") == 0;
				restore(windows[i]);
			}
			continue;
		}
		GameWindow* g = &gWindows[gWindowCount++];
		g->id = windows[i];
		g->x = x;
		g->y = y;
		g->w = a.width;
		g->h = a.height;
		/* An alert carries the application's name too, and belongs to another window (SDL
		 * marks a window of its own as transient for the root window). */
		Window owner = None;
		int owned =
			XGetTransientForHint(gDisplay, windows[i], &owner) && owner != None && owner != gRoot;
		if (strcmp(title, "Fieldwarden") == 0 && !owned)
			g->kind = KIND_MAIN;
		else if (strcmp(title, "Fieldwarden") == 0)
			g->kind = KIND_ALERT;
		else if (strcmp(title, "Custom Board") == 0)
			g->kind = KIND_CUSTOM;
		else if (strcmp(title, "High Scores") == 0)
			g->kind = KIND_SCORES;
		else if (title[0] == '\0')
			g->kind = KIND_ALERT;
		else
			g->kind = KIND_OTHER;
	}
	if (windows != NULL)
		XFree(windows);
}

/* The topmost window of a kind, or NULL. */
static GameWindow*
window_of(int kind)
{
	for (int i = gWindowCount - 1; i >= 0; i--) {
		if (gWindows[i].kind == kind)
			return &gWindows[i];
	}
	return NULL;
}

static GameWindow*
any_window(void)
{
	return gWindowCount > 0 ? &gWindows[pick(0, gWindowCount - 1)] : NULL;
}

static void
close_box(Window w)
{
	XEvent event;
	memset(&event, 0, sizeof(event));
	event.xclient.type = ClientMessage;
	event.xclient.window = w;
	event.xclient.message_type = gWmProtocols;
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)gWmDelete;
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(gDisplay, w, False, NoEventMask, &event);
	XFlush(gDisplay);
	gInputs++;
}

/* Gives a window the keyboard, as clicking its title bar would. */
static void
focus(const GameWindow* w)
{
	XSetInputFocus(gDisplay, w->id, RevertToPointerRoot, CurrentTime);
	XSync(gDisplay, False);
	sleep_ms(15);
}

/* A click of `which` at (x, y) in the window, held a little. */
static void
click_in(const GameWindow* w, int x, int y, int which)
{
	move_to(w->x + x, w->y + y);
	sleep_ms(pick(0, 20));
	button(which, 1);
	sleep_ms(pick(5, 90));
	button(which, 0);
}

/* The clipboard, owned as another program owns it: text of any size and content for the
 * game to paste, served in one piece (the X server takes requests of many megabytes). */
static Window gClipWindow;
static char* gClipText;
static size_t gClipSize;
static Atom gClipboard, gTargets;

static Bool
is_selection_event(Display* display, XEvent* event, XPointer arg)
{
	(void)display;
	(void)arg;
	return event->type == SelectionRequest || event->type == SelectionClear;
}

static void
serve_clipboard(void)
{
	XEvent event;
	while (XCheckIfEvent(gDisplay, &event, is_selection_event, NULL)) {
		if (event.type == SelectionClear) {
			gClipboardOwned = 0; /* the game copied something of its own */
			continue;
		}
		XSelectionRequestEvent* request = &event.xselectionrequest;
		XSelectionEvent reply;
		memset(&reply, 0, sizeof(reply));
		reply.type = SelectionNotify;
		reply.requestor = request->requestor;
		reply.selection = request->selection;
		reply.target = request->target;
		reply.time = request->time;
		reply.property = request->property != None ? request->property : request->target;
		if (request->target == gTargets) {
			Atom targets[3] = {gTargets, gUtf8String, XA_STRING};
			XChangeProperty(gDisplay, request->requestor, reply.property, XA_ATOM, 32,
							PropModeReplace, (unsigned char*)targets, 3);
		} else if (request->target == gUtf8String || request->target == XA_STRING) {
			say("  clipboard: %zu bytes served", gClipSize);
			XChangeProperty(gDisplay, request->requestor, reply.property, request->target, 8,
							PropModeReplace, (unsigned char*)gClipText, (int)gClipSize);
		} else {
			reply.property = None;
		}
		XSendEvent(gDisplay, request->requestor, False, NoEventMask, (XEvent*)&reply);
		XFlush(gDisplay);
	}
}

/* Takes the clipboard with `size` bytes of text: digits, letters, UTF-8, tabs, and now and
 * then a control character, a broken UTF-8 sequence, a NUL or a line break (where a field
 * takes only the first line). */
static void
own_clipboard(size_t size)
{
	static const char* const kPieces[] = {"7", "42", "abc", " ", "é", "日本", "😀", "\t", "-", "0"};
	static const char* const kRare[] = {"\x01", "\xc3", "\xff", "\n", "\r\n"};
	free(gClipText);
	gClipText = malloc(size + 1);
	gClipSize = 0;
	while (gClipSize < size) {
		if (pick(0, 999) < 2) {
			gClipText[gClipSize++] = '\0';
			continue;
		}
		const char* piece = pick(0, 999) < 5 ? kRare[pick(0, 4)] : kPieces[pick(0, 9)];
		size_t n = strlen(piece);
		if (gClipSize + n > size)
			n = size - gClipSize;
		memcpy(gClipText + gClipSize, piece, n);
		gClipSize += n;
	}
	gClipText[gClipSize] = '\0';
	if (gClipWindow == None)
		gClipWindow = XCreateSimpleWindow(gDisplay, gRoot, -10, -10, 1, 1, 0, 0, 0);
	XSetSelectionOwner(gDisplay, gClipboard, gClipWindow, CurrentTime);
	XSync(gDisplay, False);
	gClipboardOwned = XGetSelectionOwner(gDisplay, gClipboard) == gClipWindow;
}

/* Without a window manager every window sits where it asks to be: the dialogs at (100, 100)
 * and the alerts a third down the screen's middle. The main window goes below them, once,
 * so that a press meant for it reaches it. A window manager places the windows itself. */
static void
place_main(GameWindow* main)
{
	static Window placed = None;
	if (main->id == placed)
		return;
	placed = main->id;
	unsigned long count = 0;
	Window* managed = managed_windows(&count);
	if (managed != NULL) {
		XFree(managed);
		return;
	}
	const int x = 100, y = 480;
	XMoveWindow(gDisplay, main->id, x, y);
	XSync(gDisplay, False);
	for (long long until = now_ms() + 2000; now_ms() < until;) {
		Window child;
		int rx = 0, ry = 0;
		XTranslateCoordinates(gDisplay, main->id, gRoot, 0, 0, &rx, &ry, &child);
		if (rx == x && ry == y)
			break;
		sleep_ms(10);
	}
	main->x = x;
	main->y = y;
}

/* ---- the actions ---------------------------------------------------------------------- */

/* The board's top in the main window: below the menu bar and the panel. */
static const int kBarHeight = 20;
static const int kBoardTop = 20 + 55;
static const int kBoardLeft = 12;

static void
random_cell(const GameWindow* main, int* x, int* y)
{
	int columns = (main->w - 24) / 16, rows = (main->h - kBoardTop - 12) / 16;
	if (columns < 1)
		columns = 1;
	if (rows < 1)
		rows = 1;
	*x = main->x + kBoardLeft + 16 * pick(0, columns - 1) + pick(1, 14);
	*y = main->y + kBoardTop + 16 * pick(0, rows - 1) + pick(1, 14);
}

/* A press of one, two or three buttons on the board, in any order, held with moves at a
 * mouse's rates, sometimes dragged out of the window and back, released in any order. */
static void
board_press(const GameWindow* main)
{
	static const int kSets[7][3] = {{1}, {2}, {3}, {1, 2}, {1, 3}, {2, 3}, {1, 2, 3}};
	static const int kRates[] = {0, 125, 500, 1000, 4000};
	int set = pick(0, 6), n = set < 3 ? 1 : set < 6 ? 2 : 3;
	int order[3] = {kSets[set][0], kSets[set][1], kSets[set][2]};
	for (int i = n - 1; i > 0; i--) {
		int j = pick(0, i), t = order[i];
		order[i] = order[j];
		order[j] = t;
	}
	int x, y;
	random_cell(main, &x, &y);
	int hold = short_ms(400), rate = kRates[pick(0, 4)], drag = chance(15);
	say("board press %d%s%s at (%d,%d) hold %d ms, moves %d/s%s", order[0],
		n > 1 ? (order[1] == 1   ? "+1"
				 : order[1] == 2 ? "+2"
								 : "+3")
			  : "",
		n > 2 ? (order[2] == 1   ? "+1"
				 : order[2] == 2 ? "+2"
								 : "+3")
			  : "",
		x - main->x, y - main->y, hold, rate, drag ? ", dragged out" : "");
	move_to(x, y);
	sleep_ms(pick(0, 30));
	for (int i = 0; i < n; i++) {
		button(order[i], 1);
		sleep_ms(pick(0, 1) ? pick(0, 50) : 0);
	}
	if (drag) {
		int outX = chance(50) ? main->x - pick(5, 150) : main->x + main->w + pick(5, 150);
		glide(outX, y + pick(-40, 40), pick(10, 200), rate);
		if (chance(70)) {
			random_cell(main, &x, &y);
			glide(x, y, pick(10, 200), rate);
		}
	} else if (chance(40)) {
		int tx, ty;
		random_cell(main, &tx, &ty);
		glide(tx, ty, hold, rate);
	} else {
		glide(x + pick(-2, 2), y + pick(-2, 2), hold, rate);
	}
	for (int i = n - 1; i > 0; i--) {
		int j = pick(0, i), t = order[i];
		order[i] = order[j];
		order[j] = t;
	}
	for (int i = 0; i < n; i++) {
		button(order[i], 0);
		sleep_ms(pick(0, 1) ? pick(0, 50) : 0);
	}
}

static void
face_click(const GameWindow* main)
{
	int which = chance(80) ? 1 : pick(2, 3);
	int x = main->w / 2 + pick(-11, 11), y = kBarHeight + 27 + pick(-11, 11);
	say("face press %d at (%d,%d)", which, x, y);
	move_to(main->x + x, main->y + y);
	button(which, 1);
	if (chance(20))
		glide(main->x + x + pick(-60, 60), main->y + y + pick(-30, 30), short_ms(200), 1000);
	else
		sleep_ms(short_ms(200));
	button(which, 0);
}

/* An open menu's frame, found by its border along the row under the bar, in the main
 * window's coordinates. The menu is a window of its own above the main one and may reach
 * past its edges: it is read from the screen. */
static int
open_menu(const GameWindow* main, int* left, int* right, int* bottom)
{
	int rowY = main->y + kBarHeight;
	int x0 = main->x < 0 ? 0 : main->x;
	int x1 = main->x + main->w + 400 < gScreenW ? main->x + main->w + 400 : gScreenW;
	if (rowY < 0 || rowY >= gScreenH || x1 <= x0)
		return 0;
	XImage* row = XGetImage(gDisplay, gRoot, x0, rowY, (unsigned)(x1 - x0), 1, AllPlanes, ZPixmap);
	if (row == NULL)
		return 0;
	int l = -1, r = -1;
	for (int x = 0; x < x1 - x0; x++) {
		if ((XGetPixel(row, x, 0) & 0xffffff) == 0x606060) {
			if (l < 0)
				l = x;
			r = x;
		}
	}
	XDestroyImage(row);
	if (l < 0 || r - l < 20)
		return 0;
	int b = -1;
	int height = gScreenH - rowY;
	XImage* column =
		XGetImage(gDisplay, gRoot, x0 + l + 2, rowY, 1, (unsigned)height, AllPlanes, ZPixmap);
	if (column == NULL)
		return 0;
	for (int y = 1; y < height; y++) {
		if ((XGetPixel(column, 0, y) & 0xffffff) == 0x606060) {
			b = kBarHeight + y;
			break;
		}
	}
	XDestroyImage(column);
	if (b < 0)
		return 0;
	*left = x0 + l - main->x;
	*right = x0 + r - main->x;
	*bottom = b;
	return 1;
}

/* The menus: a title clicked or pressed, then item `item` of the Game menu, or of the
 * Scores menu where `scores` is set, chosen by a click or a release on it; or else the
 * arrow keys and Enter, or the menu left by Escape or a click elsewhere. Game's items are
 * New Game, Beginner, Intermediate, Expert, Custom... and Quit (a separator after the first
 * and the fifth); Scores' are Show High Scores and Clear High Scores (one separator). */
static void
menu_action(GameWindow* main, int scores, int item, int forced)
{
	/* The titles: Game from x = 2 to 52, Scores from 53 to 108. */
	int titleX = scores ? 80 : 27, byPress = chance(30);
	say("menu %s by %s", scores ? "Scores" : "Game", byPress ? "press" : "click");
	move_to(main->x + titleX + pick(-20, 20), main->y + pick(2, 17));
	button(1, 1);
	if (!byPress) {
		sleep_ms(pick(5, 60));
		button(1, 0);
	}
	/* Rows, top to bottom; -1 for a separator. */
	int items = scores ? 2 : 6, separators = scores ? 1 : 2;
	int left = 0, right = 0, bottom = 0, found = 0, rowHeight = 0;
	/* A menu just mapped, or the one it replaced, can show for a moment in part: only a
	 * whole frame counts. */
	for (long long until = now_ms() + 1000; now_ms() < until && !found;) {
		sleep_ms(10);
		found = open_menu(main, &left, &right, &bottom);
		rowHeight = (bottom - kBarHeight + 1 - 6 - 7 * separators) / items;
		found = found && rowHeight >= 10;
	}
	if (!found) {
		say("  no menu opened");
		release_all();
		return;
	}
	static const int kGameRows[] = {0, -1, 1, 2, 3, 4, -1, 5};
	static const int kScoreRows[] = {0, -1, 1};
	const int* rows = scores ? kScoreRows : kGameRows;
	int rowCount = scores ? 3 : 8;
	int top = kBarHeight + 3, itemTop = 0, itemH = rowHeight;
	for (int i = 0; i < rowCount; i++) {
		if (rows[i] == item)
			itemTop = top;
		top += rows[i] < 0 ? 7 : rowHeight;
	}
	static const char* const kGameItems[] = {"New Game", "Beginner",  "Intermediate",
											 "Expert",   "Custom...", "Quit"};
	static const char* const kScoreItems[] = {"Show High Scores", "Clear High Scores"};
	int how = pick(0, 9);
	int x = pick(left + 2, right - 2), y = itemTop + pick(0, itemH - 1);
	if (forced)
		how = 0;
	if (how < 6) {
		say("  %s by %s", scores ? kScoreItems[item] : kGameItems[item],
			byPress ? "a release on it" : "a click");
		glide(main->x + x, main->y + y, short_ms(150), pick(0, 1) ? 1000 : 0);
		if (!byPress)
			button(1, 1);
		sleep_ms(pick(0, 60));
		button(1, 0);
	} else if (how < 8) {
		release_all();
		int steps = pick(1, 9);
		say("  %d arrow keys and %s", steps, chance(80) ? "Enter" : "Space");
		focus(main);
		for (int i = 0; i < steps; i++)
			tap_sym(chance(75) ? XK_Down : XK_Up);
		if (chance(10))
			tap_sym(chance(50) ? XK_Left : XK_Right);
		tap_sym(chance(80) ? XK_Return : XK_space);
	} else if (how < 9) {
		release_all();
		say("  left by Escape");
		focus(main);
		tap_sym(XK_Escape);
	} else {
		say("  left by a click elsewhere");
		release_all();
		click_in(main, pick(0, main->w - 1), pick(0, main->h - 1), pick(1, 3));
	}
	release_all();
}

/* A window opened: the custom-board dialog, the best-times window, or the alert that asks
 * before clearing the best times. */
static void
open_window(GameWindow* main)
{
	int which = pick(0, 9);
	if (which < 4) {
		say("open the dialog by %s+4", which < 3 ? "Ctrl" : "Alt");
		focus(main);
		chord_sym(which < 3 ? MOD_CTRL : MOD_ALT, XK_4);
	} else if (which < 6) {
		say("open the best times by Ctrl+S");
		focus(main);
		chord_sym(MOD_CTRL, XK_s);
	} else {
		menu_action(main, 1, 1, 1);
	}
}

/* The shortcuts of the menus (but Quit), and Ctrl or Alt with other keys. */
static void
shortcut(GameWindow* w)
{
	static const KeySym kKeys[] = {XK_n, XK_1, XK_2, XK_3, XK_4, XK_s, XK_a,
								   XK_c, XK_v, XK_x, XK_z, XK_5, XK_w, XK_h};
	KeySym sym = kKeys[pick(0, 13)];
	int mods = chance(70) ? MOD_CTRL : MOD_ALT;
	if (chance(10))
		mods |= MOD_SHIFT;
	say("%s%s+%s to %s", mods & MOD_SHIFT ? "Shift+" : "", mods & MOD_CTRL ? "Ctrl" : "Alt",
		XKeysymToString(sym), kKindName[w->kind]);
	focus(w);
	chord_sym(mods, sym);
}

static void
special_key(GameWindow* w)
{
	static const KeySym kKeys[] = {XK_Escape, XK_Return, XK_Tab,     XK_BackSpace, XK_Delete,
								   XK_Left,   XK_Right,  XK_Up,      XK_Down,      XK_Home,
								   XK_End,    XK_Prior,  XK_Next,    XK_space,     XK_F1,
								   XK_F10,    XK_Insert, XK_KP_Enter};
	KeySym sym = kKeys[pick(0, 17)];
	int mods = chance(20) ? MOD_SHIFT : 0;
	int times = chance(20) ? pick(2, 12) : 1;
	say("%s%s x%d to %s", mods ? "Shift+" : "", XKeysymToString(sym), times, kKindName[w->kind]);
	focus(w);
	for (int i = 0; i < times; i++)
		chord_sym(mods, sym);
}

/* Text a player might type into a number field, or anything else. */
static void
random_text(char* text, size_t size)
{
	static const char* const kWide[] = {"é", "ü", "ß", "ñ", "€", "—", "日", "本", "ж", "😀", "½"};
	size_t n = 0;
	int kind = pick(0, 9);
	text[0] = '\0';
	if (kind < 4) {
		/* A number, mostly a fair one. */
		int value = kind < 2 ? pick(1, 40) : kind < 3 ? pick(-5, 1200) : pick(0, 999999);
		snprintf(text, size, "%s%d", chance(10) ? " " : "", value);
		return;
	}
	int length = kind < 8 ? pick(1, 12) : pick(40, 300);
	while (length-- > 0 && n + 8 < size) {
		int c = pick(0, 9);
		const char* piece;
		char one[2] = {0, 0};
		if (c < 4) {
			one[0] = (char)('0' + pick(0, 9));
			piece = one;
		} else if (c < 7) {
			one[0] = (char)(chance(70) ? 'a' + pick(0, 25) : 'A' + pick(0, 25));
			piece = one;
		} else if (c < 9) {
			static const char kPunct[] = " -+.,/*()#!?x";
			one[0] = kPunct[pick(0, (int)sizeof(kPunct) - 2)];
			piece = one;
		} else {
			piece = kWide[pick(0, 10)];
		}
		size_t len = strlen(piece);
		memcpy(text + n, piece, len);
		n += len;
		text[n] = '\0';
	}
}

/* The custom-board dialog: a field chosen by a click or Tab, its text selected or not,
 * random text typed, then Okay, Enter, Escape, the close box or nothing. */
static void
dialog_action(GameWindow* dialog)
{
	char text[2048];
	random_text(text, sizeof(text));
	int field = pick(0, 2);
	say("dialog: field %d gets \"%.60s%s\"", field, text, strlen(text) > 60 ? "..." : "");
	focus(dialog);
	if (chance(70)) {
		/* Past the label, inside the field. */
		click_in(dialog, pick(85, 185), 10 + 30 * field + pick(2, 18), 1);
	} else {
		for (int i = pick(1, 3); i > 0; i--)
			chord_sym(chance(15) ? MOD_SHIFT : 0, XK_Tab);
	}
	int select = pick(0, 3);
	if (select == 0)
		chord_sym(MOD_CTRL, XK_a);
	else if (select == 1)
		for (int i = pick(1, 6); i > 0; i--)
			tap_sym(XK_BackSpace);
	if (chance(15)) {
		/* Mostly short, sometimes about a field's size, now and then far more. */
		int kind = pick(0, 9);
		size_t size = kind < 6   ? (size_t)pick(0, 40)
					  : kind < 9 ? (size_t)pick(3000, 5000)
								 : (size_t)pick(100000, 1500000);
		say("  paste of %zu bytes from another program, %d times", size, 1 + (kind == 9));
		own_clipboard(size);
		chord_sym(MOD_CTRL, XK_v);
		if (kind == 9)
			chord_sym(MOD_CTRL, XK_v);
	} else {
		type_text(text);
	}
	int then = pick(0, 9);
	if (then < 3) {
		say("  Okay");
		click_in(dialog, pick(112, 178), pick(107, 128), 1);
	} else if (then < 5) {
		say("  Enter");
		tap_sym(XK_Return);
	} else if (then < 6) {
		say("  Escape");
		tap_sym(XK_Escape);
	} else if (then < 7) {
		say("  close box");
		close_box(dialog->id);
	} else if (then < 8) {
		say("  copy, paste");
		chord_sym(MOD_CTRL, XK_a);
		chord_sym(MOD_CTRL, XK_c);
		tap_sym(XK_End);
		chord_sym(MOD_CTRL, XK_v);
	}
}

/* An alert: one of its buttons clicked (they sit in the lower right corner, 75 pixels wide
 * and 8 apart), Enter, Escape, Space, or the close box. */
static void
alert_action(GameWindow* alert)
{
	int how = pick(0, 9);
	if (how < 5) {
		int index = pick(0, 1); /* the last button or the one before it */
		int right = alert->w - 12 - index * 83;
		say("alert: button %s from the right", index ? "second" : "first");
		click_in(alert, right - pick(2, 72), alert->h - 12 - pick(2, 22), 1);
	} else if (how < 9) {
		static const KeySym kKeys[] = {XK_Return, XK_Escape, XK_space, XK_Tab};
		KeySym sym = kKeys[how - 5];
		say("alert: %s", XKeysymToString(sym));
		focus(alert);
		tap_sym(sym);
	} else {
		say("alert: close box");
		close_box(alert->id);
	}
}

/* The best-times window: its Okay (131..190, 105..135), Enter, or the close box. */
static void
scores_action(GameWindow* scores)
{
	int how = pick(0, 3);
	if (how < 2) {
		say("scores: Okay");
		click_in(scores, pick(132, 189), pick(106, 134), 1);
	} else if (how < 3) {
		say("scores: Enter");
		focus(scores);
		tap_sym(XK_Return);
	} else {
		say("scores: close box");
		close_box(scores->id);
	}
}

/* Clicks and presses anywhere in any of the game's windows. */
static void
stray_click(GameWindow* w)
{
	/* On a bare server a little past the edges too; a window manager's frame is there. */
	int which = pick(1, 3), edge = gManaged ? 0 : 3;
	int x = pick(-edge, w->w - 1 + edge), y = pick(-edge, w->h - 1 + edge);
	say("click %d at (%d,%d) in %s", which, x, y, kKindName[w->kind]);
	click_in(w, x, y, which);
	if (chance(15)) {
		sleep_ms(pick(0, 200));
		click_in(w, x, y, which); /* a double click */
	}
}

static void
wheel(GameWindow* w)
{
	int which = pick(4, 7), times = pick(1, 8);
	say("wheel %d x%d on %s", which, times, kKindName[w->kind]);
	move_to(w->x + pick(0, w->w - 1), w->y + pick(0, w->h - 1));
	for (int i = 0; i < times; i++) {
		button(which, 1);
		button(which, 0);
		sleep_ms(pick(0, 20));
	}
}

static void
wander(void)
{
	static const int kRates[] = {125, 500, 1000, 8000};
	int rate = kRates[pick(0, 3)], ms = short_ms(300);
	int x = pick(0, gScreenW - 1), y = pick(0, gScreenH - 1);
	GameWindow* w = any_window();
	if (w != NULL && chance(80)) {
		x = w->x + pick(0, w->w - 1);
		y = w->y + pick(0, w->h - 1);
	}
	say("pointer to (%d,%d) in %d ms at %d/s", x, y, ms, rate);
	glide(x, y, ms, rate);
}

/* ---- the liveness check ---------------------------------------------------------------- */

static int
fail(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	fprintf(stderr, "soak: FAIL: ");
	vfprintf(stderr, format, args);
	fputc('\n', stderr);
	va_end(args);
	return 1;
}

/* The game's end: 3 once it has ended within `ms`, else 1 (it kept running without its
 * main window). */
static int
await_end(int ms)
{
	for (long long until = now_ms() + ms; now_ms() < until;) {
		if (!game_running())
			return 3;
		sleep_ms(20);
	}
	if (!game_running())
		return 3;
	find_windows();
	char open[512] = "";
	for (int i = 0; i < gWindowCount; i++) {
		size_t n = strlen(open);
		snprintf(open + n, sizeof(open) - n, " %s", kKindName[gWindows[i].kind]);
	}
	return fail("the main window has gone, but the game still runs %d ms later (windows:%s)", ms,
				open[0] ? open : " none");
}

/* How long a check may take: the sanitizer builds draw and answer slowly. */
static const int kCheckSeconds = 30;

static int
wait_width(Window w, int width, int ms)
{
	for (long long until = now_ms() + ms; now_ms() < until;) {
		XWindowAttributes a;
		if (XGetWindowAttributes(gDisplay, w, &a) && a.width == width)
			return 1;
		if (!game_running())
			return 0;
		sleep_ms(20);
	}
	return 0;
}

static XImage*
grab(const GameWindow* w)
{
	XSync(gDisplay, False);
	return XGetImage(gDisplay, w->id, 0, 0, (unsigned)w->w, (unsigned)w->h, AllPlanes, ZPixmap);
}

static int
same_image(XImage* a, XImage* b)
{
	if (a == NULL || b == NULL || a->width != b->width || a->height != b->height)
		return 0;
	for (int y = 0; y < a->height; y++) {
		for (int x = 0; x < a->width; x++) {
			if ((XGetPixel(a, x, y) & 0xffffff) != (XGetPixel(b, x, y) & 0xffffff))
				return 0;
		}
	}
	return 1;
}

static void
save_image(XImage* image, const char* name)
{
	if (image == NULL)
		return;
	char path[4096];
	snprintf(path, sizeof(path), "%s/%s", gOutDir, name);
	FILE* file = fopen(path, "wb");
	if (file == NULL)
		return;
	fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
	for (int y = 0; y < image->height; y++) {
		for (int x = 0; x < image->width; x++) {
			unsigned long p = XGetPixel(image, x, y);
			fputc((int)((p >> 16) & 0xff), file);
			fputc((int)((p >> 8) & 0xff), file);
			fputc((int)(p & 0xff), file);
		}
	}
	fclose(file);
}

/* The main window, still and alone, covered by another window and uncovered: it must draw
 * exactly what it showed. Returns 0 when it did, 3 when the game has ended, 1 when it did
 * not, 2 when another window of the game opened meanwhile (the check starts again). */
static int
repaints(const GameWindow* main)
{
	/* A fresh game runs no clock: its window holds still. */
	XImage* before = grab(main);
	for (int i = 0;; i++) {
		sleep_ms(150);
		XImage* again = grab(main);
		if (again == NULL) {
			/* Not the size found: a board applied late, the check starts again. */
			if (before != NULL)
				XDestroyImage(before);
			return game_running() ? 2 : 3;
		}
		int same = same_image(before, again);
		if (before != NULL)
			XDestroyImage(before);
		before = again;
		if (same)
			break;
		if (i == 40) {
			if (before != NULL)
				XDestroyImage(before);
			return fail("the fresh Beginner window kept changing for 6 s");
		}
	}

	XSetWindowAttributes attributes;
	memset(&attributes, 0, sizeof(attributes));
	attributes.override_redirect = True;
	attributes.background_pixel = 0xff00ff;
	attributes.event_mask = ExposureMask;
	Window cover =
		XCreateWindow(gDisplay, gRoot, main->x - 10, main->y - 10, (unsigned)main->w + 20,
					  (unsigned)main->h + 20, 0, CopyFromParent, InputOutput, CopyFromParent,
					  CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
	XMapRaised(gDisplay, cover);
	XEvent event;
	do
		XWindowEvent(gDisplay, cover, ExposureMask, &event);
	while (event.type != Expose);
	XSync(gDisplay, False);
	sleep_ms(pick(0, 100));
	XDestroyWindow(gDisplay, cover);
	XSync(gDisplay, False);
	int redrawn = 0;
	XImage* after = NULL;
	for (long long end = now_ms() + 5000; now_ms() < end && !redrawn;) {
		sleep_ms(50);
		if (after != NULL)
			XDestroyImage(after);
		after = grab(main);
		redrawn = same_image(before, after);
	}
	int result = 0;
	if (!game_running()) {
		result = 3;
	} else if (!redrawn) {
		find_windows();
		if (gWindowCount > 1 || after == NULL) {
			result = 2;
		} else {
			save_image(before, "soak-before.ppm");
			save_image(after, "soak-after.ppm");
			result = fail("the main window did not redraw what another window uncovered "
						  "within 5 s (soak-before.ppm, soak-after.ppm)");
		}
	}
	if (before != NULL)
		XDestroyImage(before);
	if (after != NULL)
		XDestroyImage(after);
	return result;
}

/* How many windows close_others has closed: a custom dialog closed applies its board, and
 * its message may reach the main window after a shortcut sent later. */
static long gClosedWindows;

/* Closes every window but the main one. A dialog with a wrong entry answers its close box
 * with an alert; closing that puts a fair number in the field, and the next close box is
 * taken. Returns 0 with only the main window left (in *main), 3 when the game has ended, 1
 * when windows stay open past the deadline. */
static int
close_others(long long deadline, GameWindow* main)
{
	for (int round = 0;; round++) {
		if (!game_running())
			return 3;
		find_windows();
		GameWindow* found = window_of(KIND_MAIN);
		if (found == NULL && gMainHidden && now_ms() < deadline) {
			sleep_ms(100);
			continue;
		}
		if (found == NULL)
			return await_end(3000);
		*main = *found;
		if (gWindowCount == 1)
			return 0;
		if (now_ms() > deadline)
			return fail("%d windows beside the main one still open after their close boxes",
						gWindowCount - 1);
		for (int i = gWindowCount - 1; i >= 0; i--) {
			if (gWindows[i].kind != KIND_MAIN) {
				close_box(gWindows[i].id);
				gClosedWindows++;
			}
		}
		sleep_ms(round < 5 ? 50 : 200);
	}
}

/* The main window takes Ctrl+`key` and becomes `width` wide. Input still queued in the game
 * may open another window meanwhile (a click on "Clear High Scores" waits in the main
 * window's alert); it is closed and the shortcut sent again. */
static int
answer_level(KeySym key, int width, long long deadline)
{
	GameWindow main;
	for (;;) {
		int result = close_others(deadline, &main);
		if (result != 0)
			return result;
		focus(&main);
		chord_sym(MOD_CTRL, key);
		if (wait_width(main.id, width, 2000))
			return 0;
		if (!game_running())
			return 3;
		if (now_ms() > deadline) {
			/* Slow or stuck: a minute more tells which. */
			long long late = now_ms();
			int answered = wait_width(main.id, width, 60000);
			XWindowAttributes a;
			memset(&a, 0, sizeof(a));
			XGetWindowAttributes(gDisplay, main.id, &a);
			return fail("the main window did not answer Ctrl+%s (%d wide) within %d s; it is "
						"%d x %d and %s %.1f s later",
						XKeysymToString(key), width, kCheckSeconds, a.width, a.height,
						answered ? "answered" : "had not answered",
						(double)(now_ms() - late) / 1000.0);
		}
	}
}

/* Whether a menu of the game is open: a mapped override-redirect window of its own. */
static int
menu_shown(void)
{
	Window rootOut, parent, *children = NULL;
	unsigned count = 0;
	int shown = 0;
	XSync(gDisplay, False);
	if (!XQueryTree(gDisplay, gRoot, &rootOut, &parent, &children, &count))
		return 0;
	for (unsigned i = 0; i < count && !shown; i++) {
		XWindowAttributes a;
		if (XGetWindowAttributes(gDisplay, children[i], &a) && a.map_state == IsViewable &&
			a.override_redirect && window_pid(children[i]) == gPid)
			shown = 1;
	}
	if (children != NULL)
		XFree(children);
	return shown;
}

/* Every window but the main one closed, the main window answering Ctrl+2 and Ctrl+1, and
 * drawing exactly what it showed before after another window covered it. Returns 0 when
 * the game passed, 3 when it has ended, 1 on a failure. */
static int
check(void)
{
	gChecks++;
	say("check %ld", gChecks);
	release_all();
	long long deadline = now_ms() + kCheckSeconds * 1000;
	for (;;) {
		GameWindow main;
		int result = close_others(deadline, &main);
		if (result != 0)
			return result;
		focus(&main);
		tap_sym(XK_Escape); /* leaves an open menu */
		/* An open menu lies over the main window, which then cannot show what is under it. */
		for (long long until = now_ms() + 2000; menu_shown() && now_ms() < until;)
			sleep_ms(20);
		if (menu_shown()) {
			if (now_ms() > deadline)
				return fail("a menu stayed open for %d s", kCheckSeconds);
			continue;
		}
		long closed = gClosedWindows;
		if ((result = answer_level(XK_2, 16 * 16 + 24, deadline)) != 0 ||
			(result = answer_level(XK_1, 8 * 16 + 24, deadline)) != 0)
			return result;
		/* Off the window, so that nothing in it is hovered. */
		move_to(gScreenW - 1, gScreenH - 1);
		if ((result = close_others(deadline, &main)) != 0)
			return result;
		/* A window that input still queued in the game opened meanwhile (Ctrl+4 waiting
		 * behind an alert) was closed after the shortcuts; a custom dialog applies its
		 * board then, perhaps after Ctrl+1 (8 columns are as wide as Beginner). */
		if (gClosedWindows != closed)
			result = 2;
		else
			result = menu_shown() ? 2 : repaints(&main);
		if (result != 2)
			return result;
		if (now_ms() > deadline)
			return fail("windows kept opening over the main window for %d s", kCheckSeconds);
	}
}

/* SIGTERM, SIGINT or SIGHUP, sometimes while a press is held on the board (the quit waits
 * for its release). The game must end within 10 s; its status is the caller's to judge.
 * Returns 3 when it ended, 1 when it did not. */
static int
quit_by_signal(const GameWindow* main)
{
	static const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
	int which = kSignals[pick(0, 2)], held = chance(30);
	say("signal %d to the game%s", which, held ? " during a press" : "");
	if (held) {
		int x, y;
		random_cell(main, &x, &y);
		move_to(x, y);
		button(pick(1, 3), 1);
	}
	kill((pid_t)gPid, which);
	if (held) {
		sleep_ms(short_ms(400));
		release_all();
	}
	for (long long until = now_ms() + 10000; now_ms() < until;) {
		if (!game_running())
			return 3;
		sleep_ms(20);
	}
	return game_running() ? fail("the game still runs 10 s after signal %d", which) : 3;
}

/* ---- main ------------------------------------------------------------------------------ */

static int
number(const char* text, long long min, long long max, long long* value)
{
	char* end = NULL;
	errno = 0;
	long long v = strtoll(text, &end, 10);
	if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
		return 0;
	*value = v;
	return 1;
}

static void
summary(void)
{
	printf("soak: %ld actions, %lld inputs, %ld checks, %.1f s\n", gActions, gInputs, gChecks,
		   (double)(now_ms() - gStart) / 1000.0);
	fflush(stdout);
}

int
main(int argc, char** argv)
{
	long long seed, seconds, pid;
	if (argc < 4 || argc > 5 || !number(argv[1], 0, INT64_MAX, &seed) ||
		!number(argv[2], 0, 86400, &seconds) || !number(argv[3], 1, 1 << 30, &pid)) {
		fprintf(stderr, "usage: fw_soak SEED SECONDS PID [OUTDIR]\n");
		return 2;
	}
	if (argc == 5)
		gOutDir = argv[4];
	gRandom = (uint64_t)seed;
	gPid = (int)pid;
	gDisplay = fw_open_display("fw_soak");
	int event, error, major, minor;
	if (!XTestQueryExtension(gDisplay, &event, &error, &major, &minor)) {
		fprintf(stderr, "fw_soak: the X server has no XTest extension\n");
		return 1;
	}
	XSetErrorHandler(ignore_x_error);
	gRoot = DefaultRootWindow(gDisplay);
	gScreenW = DisplayWidth(gDisplay, DefaultScreen(gDisplay));
	gScreenH = DisplayHeight(gDisplay, DefaultScreen(gDisplay));
	gNetWmPid = XInternAtom(gDisplay, "_NET_WM_PID", False);
	gNetWmName = XInternAtom(gDisplay, "_NET_WM_NAME", False);
	gUtf8String = XInternAtom(gDisplay, "UTF8_STRING", False);
	gWmProtocols = XInternAtom(gDisplay, "WM_PROTOCOLS", False);
	gWmDelete = XInternAtom(gDisplay, "WM_DELETE_WINDOW", False);
	gClipboard = XInternAtom(gDisplay, "CLIPBOARD", False);
	gClientList = XInternAtom(gDisplay, "_NET_CLIENT_LIST_STACKING", False);
	gActiveWindow = XInternAtom(gDisplay, "_NET_ACTIVE_WINDOW", False);
	gWmState = XInternAtom(gDisplay, "_NET_WM_STATE", False);
	gShaded = XInternAtom(gDisplay, "_NET_WM_STATE_SHADED", False);
	gHidden = XInternAtom(gDisplay, "_NET_WM_STATE_HIDDEN", False);
	gMaxVert = XInternAtom(gDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False);
	gMaxHorz = XInternAtom(gDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
	gTargets = XInternAtom(gDisplay, "TARGETS", False);
	gConnection = ConnectionNumber(gDisplay);
	find_spare_keycodes();
	gStart = now_ms();
	long long end = gStart + seconds * 1000;
	long long nextCheck = gStart + 3000 + pick(0, 4000);

	while (now_ms() < end) {
		if (!game_running()) {
			summary();
			return 3;
		}
		if (now_ms() >= nextCheck) {
			int result = check();
			if (result != 0) {
				summary();
				return result;
			}
			nextCheck = now_ms() + 3000 + pick(0, 4000);
			continue;
		}
		find_windows();
		GameWindow* main = window_of(KIND_MAIN);
		if (main == NULL && gMainHidden) {
			say("the main window is hidden: fetched back");
			sleep_ms(100);
			continue;
		}
		if (main == NULL) {
			int result = await_end(3000);
			summary();
			return result;
		}
		place_main(main);
		GameWindow* dialog = window_of(KIND_CUSTOM);
		GameWindow* alert = window_of(KIND_ALERT);
		GameWindow* scores = window_of(KIND_SCORES);
		GameWindow* w = any_window();
		gActions++;
		/* Weights: each open window gets its share first; of the rest, the board most. */
		int r = pick(0, 99), q = pick(0, 99);
		if (alert != NULL && r < 25) {
			alert_action(alert);
		} else if (dialog != NULL && r >= 25 && r < 45) {
			dialog_action(dialog);
		} else if (scores != NULL && r >= 45 && r < 50) {
			scores_action(scores);
		} else if (q < 6) {
			open_window(main);
		} else if (q < 50) {
			board_press(main);
		} else if (q < 57) {
			face_click(main);
		} else if (q < 67) {
			/* Quit ends the run: chosen seldom, so that a run lasts a while. */
			int inScores = chance(40);
			menu_action(main, inScores, inScores ? pick(0, 1) : chance(8) ? 5 : pick(0, 4), 0);
		} else if (q < 73) {
			shortcut(w);
		} else if (q < 78) {
			special_key(w);
		} else if (q < 86) {
			stray_click(w);
		} else if (q < 89) {
			wheel(w);
		} else if (q < 97) {
			wander();
		} else if (q == 99 && chance(25)) {
			/* A session's end, a terminal closed, Ctrl+C: the game quits as by Quit. */
			int result = quit_by_signal(main);
			summary();
			return result;
		} else {
			/* A close box: a dialog's or an alert's, the main window's seldom (it quits). */
			for (int i = 0; i < 4 && w->kind == KIND_MAIN && gWindowCount > 1; i++)
				w = any_window();
			if (w->kind == KIND_MAIN && !chance(15)) {
				wander();
			} else {
				say("close box of %s", kKindName[w->kind]);
				close_box(w->id);
			}
		}
		sleep_ms(short_ms(60));
	}
	int result = check();
	summary();
	return result;
}

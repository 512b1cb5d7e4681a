/* What the X watchers under tests/e2e and bench/ share: a monotonic clock in microseconds and
 * a window found by its title anywhere under a given window. */
#pragma once

#include <X11/Xlib.h>

#include <string.h>
#include <time.h>

static inline long long
now_us(void)
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

/* The first window named `title` in a depth-first walk from `window`; None where there is none. */
static inline Window
find_window(Display* display, Window window, const char* title)
{
	char* name = NULL;
	if (XFetchName(display, window, &name) && name != NULL) {
		int same = strcmp(name, title) == 0;
		XFree(name);
		if (same)
			return window;
	}
	Window root, parent, *children = NULL;
	unsigned count = 0;
	Window found = None;
	if (XQueryTree(display, window, &root, &parent, &children, &count)) {
		for (unsigned i = 0; i < count && found == None; i++)
			found = find_window(display, children[i], title);
		if (children != NULL)
			XFree(children);
	}
	return found;
}

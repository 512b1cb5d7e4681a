/* What the X helpers of the end-to-end tests share: the display opened, or the reason it
 * could not be, and a window id read from the command line. PROGRAM names the helper in
 * its messages. */
#ifndef FW_E2E_X_HELPER_H
#define FW_E2E_X_HELPER_H

#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

/* The display $DISPLAY names; exits 1 with a message where there is none. */
static inline Display*
fw_open_display(const char* program)
{
	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "%s: cannot open display \"%s\"\n", program, XDisplayName(NULL));
		exit(1);
	}
	return display;
}

/* TEXT as a window id, decimal or 0x hex as xdotool and xprop print them; exits 2 with a
 * message where it is none. */
static inline Window
fw_window_arg(const char* program, const char* text)
{
	char* end = NULL;
	unsigned long window = strtoul(text, &end, 0);
	if (end == text || *end != '\0' || window == 0) {
		fprintf(stderr, "%s: not a window id: %s\n", program, text);
		exit(2);
	}
	return (Window)window;
}

#endif

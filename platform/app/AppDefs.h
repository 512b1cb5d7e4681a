// Message codes that the kits send and understand.
#pragma once

#include <SupportDefs.h>

// Gives each system message its own 32-bit code packed from four characters, to be compared with a
// message's `what`, as BLooper::DispatchMessage() does for B_QUIT_REQUESTED.
enum : uint32 {
	B_QUIT_REQUESTED = four_cc('_', 'Q', 'R', 'Q'),
	B_MOUSE_DOWN = four_cc('_', 'M', 'D', 'N'),
	B_MOUSE_UP = four_cc('_', 'M', 'U', 'P'),
	B_MOUSE_MOVED = four_cc('_', 'M', 'M', 'V'),
	B_KEY_DOWN = four_cc('_', 'K', 'Y', 'D'),
	B_WINDOW_ACTIVATED = four_cc('_', 'A', 'C', 'T'),
	B_COPY = four_cc('C', 'O', 'P', 'Y'),
	B_PASTE = four_cc('P', 'S', 'T', 'E'),
	B_SELECT_ALL = four_cc('S', 'A', 'L', 'L'),
};

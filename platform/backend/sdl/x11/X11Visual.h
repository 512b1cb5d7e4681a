// Whether an X11 window's pixels are the backend's own (X11 only).
#pragma once

#include <X11/Xlib.h>

namespace platform::sdl::x11 {

// A window of these attributes takes 0x00RRGGBB pixels as they are: depth 24 (a depth of 32
// would read the top byte as transparency) and red, green and blue in that order.
inline bool
takes_rgb(const XWindowAttributes& attributes)
{
	const Visual* visual = attributes.visual;
	return attributes.depth == 24 && visual != nullptr && visual->red_mask == 0xff0000 &&
		   visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

} // namespace platform::sdl::x11

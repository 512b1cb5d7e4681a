// The pointer's position read from the X server itself (X11 only).
#include "X11Pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::sdl {

bool
x11_pointer_in(SDL_Window* window, int* x, int* y)
{
	if (window == nullptr)
		return false;
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return false;
	::Window root, child;
	int rootX, rootY, winX, winY;
	unsigned int mask;
	if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
					   &winX, &winY, &mask))
		return false;
	*x = winX;
	*y = winY;
	return true;
}

} // namespace platform::sdl

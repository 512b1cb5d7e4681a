// The application's window icon, handed to the display backend.
#include "WindowIcon.h"

#include "../backend/Backend.h"

namespace platform {

void
set_window_icon_argb(const uint32_t* argb, int width, int height)
{
	backend().set_icon(argb, width, height);
}

} // namespace platform

// The lock that SDL's surface calls hold in the SDL backend (shared with the text renderer).
#pragma once

#include "../font/Text.h"

#include <mutex>

namespace platform::sdl {

// SDL calls that make, blit or free surfaces (a window's own included) hold this: text is
// rendered into SDL surfaces on window threads (see Text.h).
using SurfaceLock = std::lock_guard<std::mutex>;
inline std::mutex&
surfaces()
{
	return text::sdl_surface_mutex();
}

} // namespace platform::sdl

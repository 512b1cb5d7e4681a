// The system colour map as surface pixels (internal to platform/).
#pragma once

#include "../render/Surface.h"

namespace platform {

// Entry i of system_colors() as a 0x00RRGGBB pixel.
const render::pixel* color_map_pixels();

} // namespace platform

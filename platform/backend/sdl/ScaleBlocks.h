// A part of a surface with each pixel as a block of display pixels, for the puts that take
// pixels row after row.
#pragma once

#include "../../render/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {

// Writes `area` (inside the surface) to `out`, each pixel as a scale x scale block: rows of
// area.width() * scale pixels, area.height() * scale of them.
inline void
scale_blocks(const render::Surface& surface, const render::IRect& area, int scale,
			 render::pixel* out)
{
	int w = area.width() * scale;
	for (int y = area.top; y <= area.bottom; y++) {
		const render::pixel* row = surface.pixels + size_t(y) * size_t(surface.stride);
		render::pixel* first = out;
		if (scale == 1) {
			memcpy(out, row + area.left, size_t(w) * 4);
			out += w;
		} else {
			for (int x = area.left; x <= area.right; x++)
				out = std::fill_n(out, scale, row[x]);
		}
		for (int copy = 1; copy < scale; copy++)
			out = std::copy(first, first + w, out);
	}
}

} // namespace platform::sdl

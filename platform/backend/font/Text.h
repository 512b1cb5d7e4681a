// Text drawing and metrics with SDL2_ttf and fonts found by fontconfig, for both backends.
#pragma once

#include "../../render/Surface.h"

#include <Font.h>

namespace platform::text {

float string_width(const BFont& font, const char* utf8);
void get_height(const BFont& font, font_height* height);
// Draws with the baseline's left end at (x, y) in surface coordinates, anti-aliased in
// `color` onto what is there, clipped to `clip`.
void draw(render::Surface& surface, const BFont& font, const char* utf8, int x, int y,
		  render::pixel color, render::IRect clip);

} // namespace platform::text

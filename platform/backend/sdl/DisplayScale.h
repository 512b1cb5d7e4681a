// The integer display scale: every window pixel shown as a scale x scale block.
#pragma once

namespace platform::sdl {

constexpr int kMaxScale = 3;

// A scale setting as written in FIELDWARDEN_SCALE: a whole number from 1 to kMaxScale.
bool parse_scale(const char* text, int* scale);
// DPI / 96 rounded half up, within 1..kMaxScale; 1 when the DPI is unknown (0 or less).
int scale_from_dpi(float dpi);
// GDK_SCALE as desktops set it: a whole number from 1 up, kept within 1..kMaxScale; 0 when
// unset or no such number.
int scale_from_gdk(const char* text);
// The whole drawable pixels per window unit that a window is drawn at, where its output has
// `pixels` drawable pixels for `units` window units: the output's density, rounded up where
// it is fractional (1.5 is drawn at 2 and shown scaled down to the drawable, never at 1 into
// a larger one), within 1..8; 1 for sizes that say nothing.
int drawing_density(int units, int pixels);

// FIELDWARDEN_SCALE when it is set and valid (a bad value is reported on stderr), else the
// desktop's own setting (`desktopScale`, above 0: on X11 Xft.dpi / 96, then GDK_SCALE), else
// the outputs' integer scale (`outputScale`, above 0: Wayland's), else the first display's
// DPI as SDL knows it. *fromOutputs tells whether it is the outputs' scale, which each window
// then takes from the output it is on. Call after SDL_Init.
int choose_scale(int desktopScale, int outputScale, bool* fromOutputs = nullptr);

} // namespace platform::sdl

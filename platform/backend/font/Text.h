// Text drawing and metrics with SDL2_ttf and fonts found by fontconfig, for both backends.
#pragma once

#include "../../render/Surface.h"

#include <Font.h>

#include <mutex>
#include <string>

namespace platform::text {

// Starts finding the faces (fontconfig's configuration, the two matches, SDL_ttf) on a thread
// of its own, so that the work overlaps the display's start; the first call that needs a
// font waits for it. Without this call that first call does the work itself. With a
// `cacheFile`, the choice kept there is taken while nothing it was made from has changed
// (FontCache.h), and a new choice is kept there.
void start_lookup(const std::string& cacheFile = {});
// Returns once the faces are found (finding them here if no look-up has begun) and
// fontconfig has started: before another part of the process uses fontconfig itself
// (libdecor's titles on Wayland).
void finish_lookup();

float string_width(const BFont& font, const char* utf8);
void get_height(const BFont& font, font_height* height);
// Draws with the baseline's left end at (x, y) in surface coordinates, anti-aliased in
// `color` onto what is there, clipped to `clip`.
void draw(render::Surface& surface, const BFont& font, const char* utf8, int x, int y,
		  render::pixel color, render::IRect clip);

// SDL_ttf renders into SDL surfaces, on window threads, while the SDL backend makes, blits
// and frees surfaces and windows on the main thread; every surface shares SDL's one cache
// of pixel formats, which is not ours to trust across threads. Both sides call those SDL
// functions only with this lock held. It is taken last and held for SDL calls alone.
std::mutex& sdl_surface_mutex();

} // namespace platform::text

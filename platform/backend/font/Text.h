// Text drawing and metrics with SDL2_ttf and DejaVu Sans, for both backends.
#pragma once

#include "../../render/Surface.h"

#include "../TextStyle.h"
#include "Faces.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::text {

// Replaces the packaged folders that the look-up searches before it asks fontconfig (the
// distributions' usual places); takes effect before the first look-up.
void set_font_folders(std::vector<std::string> folders);

// Starts finding the faces (and SDL_ttf) on a thread of its own, so that the work overlaps
// the display's start; the first call that needs a font waits for it. Without this call
// that first call does the work itself.
void start_lookup();
// Returns once the faces are found (finding them here if no look-up has begun) and
// fontconfig has started: before another part of the process uses fontconfig itself
// (libdecor's titles on Wayland).
void finish_lookup();

// Finds the faces where that is not done yet; then, where no text can be shown (no usable
// face, SDL_ttf not started), what the player should be told, else empty.
std::string missing_faces_notice();

float string_width(const TextStyle& style, const char* utf8);
TextHeight get_height(const TextStyle& style);
// Draws with the baseline's left end at (x, y) in surface coordinates, anti-aliased in
// `color` onto what is there, clipped to `clip`.
void draw(render::Surface& surface, const TextStyle& style, const char* utf8, int x, int y,
		  render::pixel color, render::IRect clip);

// SDL_ttf renders into SDL surfaces, on window threads, while the SDL backend makes, blits
// and frees surfaces and windows on the main thread (both inside the backend layer); every surface
// shares SDL's one cache of pixel formats, which is not ours to trust across threads. Both sides
// call those SDL functions only with this lock held. It is taken last and held for SDL calls alone.
std::mutex& sdl_surface_mutex();

} // namespace platform::text

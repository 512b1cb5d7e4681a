// Wayland only: a window's pixels shown through SDL's renderer, at the output's pixel density.
#pragma once

#include "SdlBackend.h"

#include "../../render/Surface.h"

#include <SDL.h>

#include <memory>

namespace platform::sdl {

// SDL's Wayland driver has no software framebuffer (SDL_GetWindowSurface gives nothing with
// the framebuffer acceleration hint off, and a surface of window units, not pixels, with it
// on), so a window there keeps its pixels in a streaming texture and SDL's renderer shows
// them. Main thread only, like every SDL call.
class WaylandCanvas {
public:
	// Null, with a message on stderr, when the window has no renderer.
	static std::unique_ptr<WaylandCanvas> make(SDL_Window* window);
	~WaylandCanvas();
	WaylandCanvas(const WaylandCanvas&) = delete;
	WaylandCanvas& operator=(const WaylandCanvas&) = delete;

	// Copies `part` (surface coordinates) of the window's pixels into the texture; the
	// texture is made anew, and then wants the whole surface, when the size changed.
	// False when nothing could be copied.
	bool update(const render::Surface& surface, render::IRect part);
	bool fits(const render::Surface& surface) const
	{
		return fTexture != nullptr && surface.width == fWidth && surface.height == fHeight;
	}
	// Shows the texture at its top-left, each pixel as a scale x scale block of drawable
	// pixels, and the rest of the window in `fill` (0x00RRGGBB).
	void show(int scale, render::pixel fill);

private:
	explicit WaylandCanvas(SDL_Renderer* renderer) : fRenderer(renderer) {}

	SDL_Renderer* fRenderer;
	SDL_Texture* fTexture = nullptr;
	int fWidth = 0;
	int fHeight = 0;
};

// Drawable pixels per window unit: the output's integer scale for a window made with
// SDL_WINDOW_ALLOW_HIGHDPI on Wayland, 1 everywhere else.
int pixel_density(SDL_Window* window);

// Wayland tells a client neither the size of its window's decoration nor where the desktop's
// panels are (SDL_GetWindowBordersSize is not supported there, and the usable area is the
// whole output): a window as large as the output keeps this much of it, in window units,
// for a title bar and a panel as GNOME, KDE and weston draw them.
constexpr Frame kWaylandFrame{80, 0, 0, 0};

// The integer scale of the outputs that a new window would be shown on, read from a hidden
// high-density window; 0 when it cannot be told. Call after SDL_Init.
int wayland_desktop_scale();

} // namespace platform::sdl

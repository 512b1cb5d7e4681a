// Wayland only: a window's pixels shown through SDL's renderer, at the output's pixel density.
#pragma once

#include "../Driver.h"

#include <SDL.h>

#include <memory>

namespace platform::sdl {

// SDL's Wayland driver has no software framebuffer (SDL_GetWindowSurface gives nothing with
// the framebuffer acceleration hint off, and a surface of window units, not pixels, with it
// on), so a window there keeps its pixels in a streaming texture and SDL's renderer shows
// them. Main thread only, like every SDL call.
class WaylandCanvas final : public Canvas {
public:
	// Null, with a message on stderr, when the window has no renderer.
	static std::unique_ptr<WaylandCanvas> make(SDL_Window* window);
	~WaylandCanvas() override;
	WaylandCanvas(const WaylandCanvas&) = delete;
	WaylandCanvas& operator=(const WaylandCanvas&) = delete;

	// The texture is made anew, and then takes the whole surface, when the size changed.
	bool copy(const render::Surface& surface, render::IRect damage, bool full, int scale,
			  render::pixel fill) override;
	// Shows the texture at its top-left, each pixel as a scale x scale block of the window's
	// drawing density (pixel_density), and the rest of the window in `fill`. Where the
	// output's density is fractional (kwin at 150 %) that picture is drawn whole at the next
	// whole density and then scaled down smoothly to the drawable, so it fills the window
	// as the pointer maps it. A density that changed (the window went to an output of
	// another scale) fits the window again first: at the outputs' own scale it keeps its size
	// in window units and is drawn at the new density, at a scale set it changes its size.
	void show(SdlWindow& window, int scale, render::pixel fill) override;

private:
	explicit WaylandCanvas(SDL_Renderer* renderer) : fRenderer(renderer) {}
	bool update(const render::Surface& surface, render::IRect part);
	bool fits(const render::Surface& surface) const
	{
		return fTexture != nullptr && surface.width == fWidth && surface.height == fHeight;
	}

	SDL_Renderer* fRenderer;
	SDL_Texture* fTexture = nullptr;
	// The picture at the whole density, where the drawable's is fractional.
	SDL_Texture* fWhole = nullptr;
	int fWholeW = 0;
	int fWholeH = 0;
	int fWidth = 0;
	int fHeight = 0;
};

// The whole drawable pixels per window unit that the window is drawn at: the output's scale
// for a window made with SDL_WINDOW_ALLOW_HIGHDPI on Wayland, rounded up where SDL gives a
// fractional one (drawing_density); 1 everywhere else.
int pixel_density(SDL_Window* window);

// The driver's fit (WaylandDriver.cpp).
void fit_wayland_window(SdlWindow& window, int scale);
// A fixed-size window that the compositor maximized: before a frame (shown false), one that
// is restored since takes its own size again; after a frame (shown true), one still maximized
// asks to be restored (WaylandDriver.cpp).
void restore_wayland_window(SdlWindow& window, int scale, bool shown);

} // namespace platform::sdl

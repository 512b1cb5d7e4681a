// Wayland only: a window's pixels shown through SDL's renderer, at the output's pixel density,
// and the window sizes and presents of the SDL backend on SDL's Wayland driver.
#include "SdlWayland.h"

#include "SdlEntry.h"

#include <algorithm>
#include <cstdio>

namespace platform::sdl {

std::unique_ptr<WaylandCanvas>
WaylandCanvas::make(SDL_Window* window)
{
	// No vsync: the backend paces its presents itself, and a swap that waits for the
	// compositor's frame would stall the main thread while the window is hidden.
	SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
	if (renderer == nullptr) {
		fprintf(stderr, "fieldwarden: cannot draw on Wayland: %s (SDL_VIDEODRIVER=x11 may do)\n",
				SDL_GetError());
		return nullptr;
	}
	return std::unique_ptr<WaylandCanvas>(new WaylandCanvas(renderer));
}

WaylandCanvas::~WaylandCanvas()
{
	if (fTexture != nullptr)
		SDL_DestroyTexture(fTexture);
	SDL_DestroyRenderer(fRenderer);
}

bool
WaylandCanvas::update(const render::Surface& surface, render::IRect part)
{
	if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0)
		return false;
	if (!fits(surface)) {
		if (fTexture != nullptr)
			SDL_DestroyTexture(fTexture);
		fTexture = SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
									 surface.width, surface.height);
		fWidth = fHeight = 0;
		if (fTexture == nullptr)
			return false;
		// Nearest neighbour and no blending: every pixel lands exactly as drawn.
		SDL_SetTextureScaleMode(fTexture, SDL_ScaleModeNearest);
		SDL_SetTextureBlendMode(fTexture, SDL_BLENDMODE_NONE);
		fWidth = surface.width;
		fHeight = surface.height;
		part = surface.bounds();
	}
	part = part.intersect(surface.bounds());
	if (part.empty())
		return true;
	SDL_Rect rect{part.left, part.top, part.width(), part.height()};
	const render::pixel* from = surface.pixels + size_t(part.top) * surface.stride + part.left;
	return SDL_UpdateTexture(fTexture, &rect, from, surface.stride * 4) == 0;
}

void
WaylandCanvas::show(int scale, render::pixel fill)
{
	SDL_SetRenderDrawColor(fRenderer, Uint8(fill >> 16), Uint8(fill >> 8), Uint8(fill), 255);
	// The whole frame every time: the buffer a swap hands back holds an older frame.
	SDL_RenderClear(fRenderer);
	if (fTexture != nullptr) {
		SDL_Rect to{0, 0, fWidth * scale, fHeight * scale};
		SDL_RenderCopy(fRenderer, fTexture, nullptr, &to);
	}
	SDL_RenderPresent(fRenderer);
}

int
pixel_density(SDL_Window* window)
{
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(window, &w, &h);
	SDL_GetWindowSizeInPixels(window, &pw, &ph);
	if (w <= 0 || pw <= w)
		return 1;
	return std::clamp(pw / w, 1, 8);
}

int
wayland_desktop_scale()
{
	// SDL gives a new high-density window the largest scale among the outputs at once,
	// before it is shown.
	SDL_Window* probe =
		SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
	if (probe == nullptr)
		return 0;
	int scale = pixel_density(probe);
	SDL_DestroyWindow(probe);
	return scale;
}

// The window's size in SDL's window units for a surface of width x height: each surface
// pixel is scale x scale drawable pixels, rounded up to whole units.
static SDL_Point
window_units(int width, int height, int scale, int density)
{
	return {(width * scale + density - 1) / density, (height * scale + density - 1) / density};
}

// The kits' windows do not resize, but with libdecor 0.1.1 and SDL 2.26 a window made without
// SDL_WINDOW_RESIZABLE crashes in libdecor_frame_commit at its first activation: the window
// is made resizable and held at its size by equal minimum and maximum sizes instead.
void
SdlBackend::fit_wayland_window(Entry& e)
{
	e.density = pixel_density(e.window);
	SDL_Point size = window_units(e.width, e.height, fScale.load(), e.density);
	SurfaceLock sdl(surfaces());
	SDL_SetWindowMinimumSize(e.window, 1, 1);
	SDL_SetWindowMaximumSize(e.window, size.x, size.y);
	SDL_SetWindowMinimumSize(e.window, size.x, size.y);
	SDL_SetWindowSize(e.window, size.x, size.y);
}

Uint32
SdlBackend::wayland_window_flags() const
{
	return SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
}

void
SdlBackend::present_wayland(Entry& e)
{
	int scale = fScale.load();
	render::pixel fill;
	{
		PeerUse peer(*this, e);
		if (!peer)
			return;
		// Beside and below the content where the compositor made the window larger.
		fill = peer->view_color();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		render::IRect damage = peer->take_damage();
		if (e.fullPending || !e.canvas->fits(surface))
			damage = surface.bounds();
		e.fullPending = false;
		if (!e.canvas->update(surface, damage))
			return;
	}
	// A density that changed (the window went to an output of another scale) changes the
	// window's size in window units; the drawable is then shown whole at the new size.
	if (pixel_density(e.window) != e.density)
		fit_wayland_window(e);
	e.canvas->show(scale, fill);
}

// SDL maps the window and answers the compositor's first configures after the first
// presents, which the compositor may then never show (the window stayed black until its first
// resize): every change of the window's state brings a whole present at the next frame.
void
SdlBackend::wayland_window_event(Entry& e, const SDL_WindowEvent& event)
{
	switch (event.event) {
	case SDL_WINDOWEVENT_SHOWN:
	case SDL_WINDOWEVENT_MOVED:
	case SDL_WINDOWEVENT_FOCUS_GAINED:
	case SDL_WINDOWEVENT_FOCUS_LOST:
	case SDL_WINDOWEVENT_MAXIMIZED:
	case SDL_WINDOWEVENT_RESTORED:
		e.fullPending = true;
		e.presentPending = true;
		break;
	default:
		break;
	}
}

} // namespace platform::sdl

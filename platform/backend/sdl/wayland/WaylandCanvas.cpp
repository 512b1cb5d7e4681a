// Wayland only: a window's pixels shown through SDL's renderer, at the output's pixel density.
#include "WaylandCanvas.h"

#include "../DisplayScale.h"
#include "../SdlWindow.h"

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
	if (fWhole != nullptr)
		SDL_DestroyTexture(fWhole);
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

bool
WaylandCanvas::copy(const render::Surface& surface, render::IRect damage, bool full, int /*scale*/,
					render::pixel /*fill*/)
{
	if (full || !fits(surface))
		damage = surface.bounds();
	return update(surface, damage);
}

void
WaylandCanvas::show(SdlWindow& window, int scale, render::pixel fill)
{
	restore_wayland_window(window, scale, false);
	if (pixel_density(window.window) != window.density)
		fit_wayland_window(window, scale);
	scale = window.scale;
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(window.window, &w, &h);
	SDL_GetWindowSizeInPixels(window.window, &pw, &ph);
	int wholeW = w * window.density, wholeH = h * window.density;
	bool fractional = fTexture != nullptr && pw > 0 && ph > 0 && (pw != wholeW || ph != wholeH);
	if (fractional && (fWhole == nullptr || fWholeW != wholeW || fWholeH != wholeH)) {
		if (fWhole != nullptr)
			SDL_DestroyTexture(fWhole);
		fWhole = SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
								   wholeW, wholeH);
		fWholeW = fWhole != nullptr ? wholeW : 0;
		fWholeH = fWhole != nullptr ? wholeH : 0;
		if (fWhole != nullptr) {
			// Scaled down smoothly, as a compositor scales a buffer of the next whole scale.
			SDL_SetTextureScaleMode(fWhole, SDL_ScaleModeBest);
			SDL_SetTextureBlendMode(fWhole, SDL_BLENDMODE_NONE);
		}
	}
	bool viaWhole = fractional && fWhole != nullptr;
	if (viaWhole)
		SDL_SetRenderTarget(fRenderer, fWhole);
	SDL_SetRenderDrawColor(fRenderer, Uint8(fill >> 16), Uint8(fill >> 8), Uint8(fill), 255);
	// The whole frame every time: the buffer a swap hands back holds an older frame.
	SDL_RenderClear(fRenderer);
	if (fTexture != nullptr) {
		// A dialog that the compositor made larger (maximized) keeps its content in the
		// middle, never in a corner of a blank expanse.
		int cw = (fWidth * scale + window.density - 1) / window.density;
		int ch = (fHeight * scale + window.density - 1) / window.density;
		window.contentX = window.centred && w > cw ? (w - cw) / 2 : 0;
		window.contentY = window.centred && h > ch ? (h - ch) / 2 : 0;
		SDL_Rect to{window.contentX * window.density, window.contentY * window.density,
					fWidth * scale, fHeight * scale};
		SDL_RenderCopy(fRenderer, fTexture, nullptr, &to);
	}
	if (viaWhole) {
		SDL_SetRenderTarget(fRenderer, nullptr);
		SDL_RenderClear(fRenderer);
		SDL_RenderCopy(fRenderer, fWhole, nullptr, nullptr);
	}
	SDL_RenderPresent(fRenderer);
	restore_wayland_window(window, scale, true);
}

int
pixel_density(SDL_Window* window)
{
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(window, &w, &h);
	SDL_GetWindowSizeInPixels(window, &pw, &ph);
	return drawing_density(w, pw);
}

} // namespace platform::sdl

// A window's pixels shown through SDL's software framebuffer (SDL_GetWindowSurface), as the
// X11 and offscreen drivers offer it.
#pragma once

#include "Driver.h"

namespace platform::sdl {

class FramebufferCanvas : public Canvas {
public:
	// The canvas belongs to `window` (SdlWindow::canvas) and never outlives it.
	explicit FramebufferCanvas(SdlWindow& window);

	bool prepare() override;
	bool copy(const render::Surface& surface, render::IRect damage, bool full, int scale,
			  render::pixel fill) override;
	void show(SdlWindow& window, int scale, render::pixel fill) override;
	bool read(std::vector<uint32_t>* pixels, int* width, int* height) override;

protected:
	SDL_Window* fWindow;
	SdlWindow& fEntry;              // its content's offset (contentX, contentY) is set here
	SDL_Surface* fTarget = nullptr; // fetched anew each time: SDL replaces it after a resize
	SDL_Rect fShown{};              // what copy() changed, in the target's pixels
};

std::unique_ptr<Canvas> make_framebuffer_canvas(SdlWindow& window, int scale);
// The driver's fit: the SDL window made as large as its surface, scaled.
void fit_framebuffer_window(SdlWindow& window, int scale);

} // namespace platform::sdl

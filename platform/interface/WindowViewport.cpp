// A window's viewport: the part of the window that its surface shows, fitted to the screen.
#include "WindowImpl.h"

#include <algorithm>

namespace platform {

int
WindowImpl::viewport_width() const
{
	int w = std::min(fContentW.load(), std::max(1, backend().screen_width()));
	return fGivenW > 0 ? std::min(w, fGivenW) : w;
}

int
WindowImpl::viewport_height() const
{
	int h = std::min(fContentH.load(), std::max(1, backend().screen_height()));
	return fGivenH > 0 ? std::min(h, fGivenH) : h;
}

void
WindowImpl::set_given_size(int width, int height)
{
	fGivenW = std::max(0, width);
	fGivenH = std::max(0, height);
}

bool
WindowImpl::fit_screen()
{
	int w = viewport_width();
	int h = viewport_height();
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		if (w == surface.width && h == surface.height)
			return false;
	}
	update_viewport();
	return true;
}

int
WindowImpl::content_width() const
{
	return fContentW.load();
}

int
WindowImpl::content_height() const
{
	return fContentH.load();
}

render::IRect
WindowImpl::viewport() const
{
	int x = fViewX.load(), y = fViewY.load();
	const render::Surface& surface = fBuffer.front();
	return {x, y, x + surface.width - 1, y + surface.height - 1};
}

void
WindowImpl::update_viewport()
{
	int cw = fContentW.load(), ch = fContentH.load();
	int w = viewport_width();
	int h = viewport_height();
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		if (w != surface.width || h != surface.height)
			fBuffer.resize(w, h, render::rgb(216, 216, 216));
		fViewX = std::clamp(fViewX.load(), 0, cw - w);
		fViewY = std::clamp(fViewY.load(), 0, ch - h);
		fBuffer.damage_all();
	}
	geometry_changed();
	invalidate(viewport());
}

void
WindowImpl::set_viewport_origin(int x, int y)
{
	{
		std::lock_guard<std::mutex> lock(fSurfaceMutex);
		const render::Surface& surface = fBuffer.front();
		x = std::clamp(x, 0, fContentW.load() - surface.width);
		y = std::clamp(y, 0, fContentH.load() - surface.height);
		if (x == fViewX.load() && y == fViewY.load())
			return;
		fViewX = x;
		fViewY = y;
	}
	geometry_changed();
	// Everything on the surface moved: draw what the viewport now shows.
	invalidate(viewport());
	backend().window_changed(this);
}

} // namespace platform

// The pixels views draw into and the copy a backend shows.
#include "DrawBuffer.h"

#include <algorithm>

namespace platform {

void
DrawBuffer::resize(int width, int height, render::pixel fill)
{
	// assign() keeps the vector's memory where it is large enough: a window that goes back
	// to a size it had touches no new pages.
	fPixels.assign(size_t(width) * height, fill);
	fSurface = {fPixels.data(), width, height, width};
	fPending = fSurface.bounds();
	fResized = true;
}

void
DrawBuffer::add_damage(render::IRect rect)
{
	fPending = fPending.unite(rect.intersect(fSurface.bounds()));
}

bool
DrawBuffer::commit(bool* resized)
{
	if (resized != nullptr)
		*resized = fResized;
	if (fResized) {
		fResized = false;
		fPending = {};
		fFrontPixels.assign(fPixels.begin(), fPixels.end());
		fFront = {fFrontPixels.data(), fSurface.width, fSurface.height, fSurface.width};
		fDamage = fFront.bounds();
		return true;
	}
	render::IRect rect = fPending;
	fPending = {};
	if (rect.empty())
		return false;
	size_t width = size_t(rect.width());
	for (int y = rect.top; y <= rect.bottom; y++) {
		const render::pixel* from = fSurface.pixels + size_t(y) * fSurface.stride + rect.left;
		std::copy(from, from + width, fFront.pixels + size_t(y) * fFront.stride + rect.left);
	}
	bool wasEmpty = fDamage.empty();
	fDamage = fDamage.unite(rect);
	return wasEmpty;
}

render::IRect
DrawBuffer::take_damage()
{
	render::IRect damage = fDamage;
	fDamage = {};
	return damage;
}

} // namespace platform

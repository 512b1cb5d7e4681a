// The pixels views draw into and the copy a backend shows.
#include "DrawBuffer.h"

#include <algorithm>
#include <utility>

namespace platform {

void
DrawBuffer::resize(int width, int height, render::pixel fill)
{
	// assign() keeps the vector's memory where it is large enough: a window that goes back
	// to a size it had touches no new pages.
	fPixels.assign(size_t(width) * height, fill);
	fSurface = {fPixels.data(), width, height, width};
	fPending = fSurface.bounds();
	fBehind = {};
	fResized = true;
}

void
DrawBuffer::add_damage(render::IRect rect)
{
	fPending = fPending.unite(rect.intersect(fSurface.bounds()));
}

void
DrawBuffer::swap()
{
	std::swap(fPixels, fFrontPixels);
	fFront = {fFrontPixels.data(), fSurface.width, fSurface.height, fSurface.width};
	// The old front, of the old size after a resize: its pixels are all behind then.
	fPixels.resize(fFrontPixels.size());
	fSurface.pixels = fPixels.data();
}

void
DrawBuffer::catch_up()
{
	render::IRect rect = fBehind;
	fBehind = {};
	size_t width = size_t(rect.width());
	for (int y = rect.top; y <= rect.bottom; y++) {
		const render::pixel* from = fFront.pixels + size_t(y) * fFront.stride + rect.left;
		std::copy(from, from + width, fSurface.pixels + size_t(y) * fSurface.stride + rect.left);
	}
}

bool
DrawBuffer::commit(bool* resized)
{
	if (resized != nullptr)
		*resized = fResized;
	// Damage added without drawing (the whole viewport, after it moved) may cover pixels
	// the back has not taken from the front yet.
	if (!fBehind.empty())
		catch_up();
	if (fResized) {
		fResized = false;
		fPending = {};
		swap();
		fBehind = fFront.bounds();
		fDamage = fFront.bounds();
		return true;
	}
	render::IRect rect = fPending;
	fPending = {};
	if (rect.empty())
		return false;
	swap();
	fBehind = rect;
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

// The pixels views draw into and the copy a backend shows.
#include "DrawBuffer.h"

#include <algorithm>

namespace platform {

void
DrawBuffer::resize(int width, int height, render::pixel fill)
{
	fPixels.assign(size_t(width) * height, fill);
	fSurface = {fPixels.data(), width, height, width};
	fFrontPixels = fPixels;
	fFront = {fFrontPixels.data(), width, height, width};
	fPassDamage = {};
	fDamage = fSurface.bounds();
}

bool
DrawBuffer::add_damage(render::IRect rect)
{
	rect = rect.intersect(fSurface.bounds());
	if (fInPass) {
		fPassDamage = fPassDamage.unite(rect);
		return false;
	}
	_ToFront(rect);
	bool wasEmpty = fDamage.empty();
	fDamage = fDamage.unite(rect);
	return wasEmpty && !fDamage.empty();
}

render::IRect
DrawBuffer::take_damage()
{
	render::IRect damage = fDamage;
	fDamage = {};
	return damage;
}

bool
DrawBuffer::end_pass()
{
	fInPass = false;
	render::IRect drawn = fPassDamage;
	fPassDamage = {};
	return !drawn.empty() && add_damage(drawn);
}

void
DrawBuffer::_ToFront(render::IRect rect)
{
	if (rect.empty())
		return;
	size_t width = size_t(rect.width());
	for (int y = rect.top; y <= rect.bottom; y++) {
		const render::pixel* from = fSurface.pixels + size_t(y) * fSurface.stride + rect.left;
		std::copy(from, from + width, fFront.pixels + size_t(y) * fFront.stride + rect.left);
	}
}

} // namespace platform

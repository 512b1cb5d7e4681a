// The pixels views draw into and the copy a backend shows (internal to platform/).
#pragma once

#include "../render/Surface.h"

#include <vector>

namespace platform {

// Drawing made outside an update pass reaches the front copy at once, a pass's drawing when
// the pass ends, so no present ever shows half a pass (a board scrolled half way, a menu
// filled but not yet lettered). Every call is made with its owner's surface mutex held.
class DrawBuffer {
public:
	// Both copies become `fill` at the new size; everything counts as changed.
	void resize(int width, int height, render::pixel fill);
	render::Surface& surface() { return fSurface; }
	const render::Surface& front() const { return fFront; }

	// True when the backend must be told (nothing was waiting for it before).
	bool add_damage(render::IRect rect);
	// The part changed since the last call, in surface coordinates (empty: nothing).
	render::IRect take_damage();
	void damage_all() { fDamage = fSurface.bounds(); }

	void begin_pass() { fInPass = true; }
	// Puts the pass's drawing on the front; true when the backend must be told.
	bool end_pass();

private:
	void _ToFront(render::IRect rect);

	std::vector<render::pixel> fPixels;
	render::Surface fSurface;
	std::vector<render::pixel> fFrontPixels;
	render::Surface fFront;
	render::IRect fDamage;     // on the front, not yet taken by the backend
	render::IRect fPassDamage; // drawn by the pass in progress, not yet on the front
	bool fInPass = false;
};

} // namespace platform

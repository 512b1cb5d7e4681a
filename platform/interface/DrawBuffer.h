// The pixels views draw into and the copy a backend shows (internal to platform/).
#pragma once

#include "../render/Surface.h"

#include <vector>

namespace platform {

// Views draw into the back surface; the backend shows the front copy, which only a commit
// brings up to date: what one handling of one message drew reaches it all at once, so no
// present ever shows part of it (a cell raised before it is uncovered, a board scrolled
// half way, a menu filled but not yet lettered). A new size reaches the front with the
// commit after it, with everything drawn at that size by then. Every call is made with its
// owner's surface mutex held.
class DrawBuffer {
public:
	// The back surface becomes `fill` at the new size; all of it counts as drawn. The
	// front keeps the old size and picture until the next commit.
	void resize(int width, int height, render::pixel fill);
	render::Surface& surface() { return fSurface; }
	const render::Surface& surface() const { return fSurface; }
	const render::Surface& front() const { return fFront; }

	// Drawn into the back surface, not yet committed.
	void add_damage(render::IRect rect);
	// Whether anything waits for a commit.
	bool pending() const { return fResized || !fPending.empty(); }
	bool resize_pending() const { return fResized; }
	// Puts what was drawn since the last commit on the front. True when the backend must
	// be told (it had taken everything before); `resized` tells whether the front took a
	// new size.
	bool commit(bool* resized = nullptr);
	// The part of the front changed since the last call, in surface coordinates (empty:
	// nothing).
	render::IRect take_damage();

private:
	std::vector<render::pixel> fPixels;
	render::Surface fSurface;
	std::vector<render::pixel> fFrontPixels;
	render::Surface fFront;
	render::IRect fDamage;  // on the front, not yet taken by the backend
	render::IRect fPending; // drawn, not yet on the front
	bool fResized = false;  // the back's size is not yet the front's
};

} // namespace platform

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
//
// A commit swaps the two pictures rather than copying what was drawn: the old front,
// now the back, lacks only that part, which it takes from the front before anything draws
// into it again. A redraw of the whole window is shown without a copy of the whole window
// between the drawing and the present; the copy comes later, off that path. This needs
// every pixel drawn into the back to be inside the damage added for it.
class DrawBuffer {
public:
	// The back surface becomes `fill` at the new size; all of it counts as drawn. The
	// front keeps the old size and picture until the next commit.
	void resize(int width, int height, render::pixel fill);
	// The back surface, to draw into: up to date with the front wherever nothing was drawn
	// since the last commit.
	render::Surface& surface()
	{
		if (!fBehind.empty())
			catch_up();
		return fSurface;
	}
	// The back's size (its pixels may still be behind the front's).
	int width() const { return fSurface.width; }
	int height() const { return fSurface.height; }
	render::IRect bounds() const { return fSurface.bounds(); }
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
	void catch_up();
	void swap();

	std::vector<render::pixel> fPixels;
	render::Surface fSurface;
	std::vector<render::pixel> fFrontPixels;
	render::Surface fFront;
	render::IRect fDamage;  // on the front, not yet taken by the backend
	render::IRect fPending; // drawn, not yet on the front
	render::IRect fBehind;  // of the back, older than the front (the last commit's part)
	bool fResized = false;  // the back's size is not yet the front's
};

} // namespace platform

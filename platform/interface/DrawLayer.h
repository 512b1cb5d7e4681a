// Where a view's drawing lands: its window's own surface or a popup's (internal).
#pragma once

#include "../backend/Backend.h"
#include "../render/Surface.h"

namespace platform {

class DrawLayer : public WindowPeer {
public:
	// The window coordinates of the layer's pixels: its surface's (0, 0) is area()'s top-left.
	virtual render::IRect area() const = 0;
	// A part of the window that the surface shows, and where: surface = window + (dx, dy).
	struct Pane {
		render::IRect window;
		int dx;
		int dy;
	};
	static constexpr int kMaxPanes = 4;
	// The parts the surface shows (at most kMaxPanes, never overlapping); by default the
	// one area().
	virtual int panes(Pane* out) const
	{
		render::IRect a = area();
		out[0] = {a, -a.left, -a.top};
		return 1;
	}
	// With surface_mutex() held.
	virtual render::Surface& surf() = 0;
	// With surface_mutex() held: drawn into surf(), shown at the window's next commit.
	virtual void add_damage_locked(render::IRect surfaceRect) = 0;
};

} // namespace platform

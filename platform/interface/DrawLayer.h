// Where a view's drawing lands: its window's own surface or a popup's (internal).
#pragma once

#include "../backend/Backend.h"
#include "../render/Surface.h"

namespace platform {

class DrawLayer : public WindowPeer {
public:
	// The window coordinates of the layer's pixels: its surface's (0, 0) is area()'s top-left.
	virtual render::IRect area() const = 0;
	// With surface_mutex() held.
	virtual render::Surface& surf() = 0;
	// With surface_mutex() held; true when the backend must be told (damage was empty).
	virtual bool add_damage_locked(render::IRect surfaceRect) = 0;
};

} // namespace platform

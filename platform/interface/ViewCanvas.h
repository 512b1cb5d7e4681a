// The clip cache: where one view's drawing may land, kept until its window's geometry changes.
#pragma once

#include "DrawLayer.h"
#include "WindowImpl.h"

#include "../render/Surface.h"

#include <View.h>
#include <Window.h>

#include <vector>

namespace platform {

// Where a view's drawing lands in one pane of its layer, in surface coordinates.
struct CanvasPane {
	int ox = 0; // the view's origin
	int oy = 0;
	std::vector<render::IRect> clips;
	render::IRect bounds; // all of the clips
};

// What a drawing call of one view may touch: a pane each for the parts of the window the
// layer shows (a pinned top band and the scrolled rest), none when the view cannot draw.
struct CanvasCache {
	uint64 generation = 0;
	WindowImpl* impl = nullptr;
	DrawLayer* layer = nullptr; // the window's own surface or a popup's
	CanvasPane panes[DrawLayer::kMaxPanes];
	int count = 0;
	// All the panes' clips in the view's own coordinates: a call outside it draws nothing.
	render::IRect reach;

	explicit operator bool() const { return count > 0; }
	const CanvasPane* begin() const { return panes; }
	const CanvasPane* end() const { return panes + count; }

	// The view's canvas, worked out again only when the window's geometry changed; null
	// when the view cannot draw.
	static const CanvasCache* of(const BView* view)
	{
		BWindow* window = view->Window();
		if (window == nullptr)
			return nullptr;
		WindowImpl* impl = WindowImpl::of(window);
		CanvasCache* canvas = view->fCanvas.get();
		if (canvas != nullptr && canvas->generation == impl->geometry && canvas->impl == impl)
			return canvas->count == 0 ? nullptr : canvas;
		return rebuild(view, impl);
	}
	static const CanvasCache* rebuild(const BView* view, WindowImpl* impl);
};

} // namespace platform

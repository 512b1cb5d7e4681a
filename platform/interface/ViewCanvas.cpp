// The clip cache: a view's visible pieces, less what covers it, worked out once per geometry.
#include "ViewCanvas.h"

#include "ViewGeometry.h"

namespace platform {

const CanvasCache*
CanvasCache::rebuild(const BView* view, WindowImpl* impl)
{
	if (!view->fCanvas)
		view->fCanvas = std::make_unique<CanvasCache>();
	CanvasCache& canvas = *view->fCanvas;
	canvas.generation = impl->geometry;
	canvas.impl = impl;
	canvas.layer = impl->layer_of(view);
	canvas.clips.clear();
	canvas.bounds = {};
	render::IRect visible = view_window_rect(view, &canvas.ox, &canvas.oy);
	render::IRect area = canvas.layer->area();
	visible = visible.intersect(area);
	if (impl->inUpdate)
		visible = visible.intersect(impl->drawClip);
	if (visible.empty())
		return nullptr;
	subtract_occluders(view, visible, &canvas.clips);
	// Children draw themselves: their parent never paints over them.
	for (int32 i = 0; i < view->CountChildren() && !canvas.clips.empty(); i++) {
		BView* child = view->ChildAt(i);
		if (popped(child))
			continue;
		int cx, cy;
		render::IRect cover = view_window_rect(child, &cx, &cy);
		std::vector<render::IRect> next;
		for (const render::IRect& piece : canvas.clips)
			subtract_piece(piece, cover, &next);
		canvas.clips.swap(next);
	}
	int vx = area.left, vy = area.top;
	for (render::IRect& clip : canvas.clips) {
		clip = clip.offset(-vx, -vy);
		canvas.bounds = canvas.bounds.unite(clip);
	}
	canvas.ox -= vx;
	canvas.oy -= vy;
	return canvas ? &canvas : nullptr;
}

} // namespace platform

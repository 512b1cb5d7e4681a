// The clip cache: a view's visible pieces, less what covers it, worked out once per geometry.
#include "ViewCanvas.h"

#include "ViewGeometry.h"

namespace platform {

// Works out where a view may draw. Its window rectangle is cut to each pane of the layer and,
// during an update, to the area being updated; then whatever covers it and its own children are
// taken out. The pieces are kept on the view with the geometry number they belong to, and an empty
// result is kept too, as a count of 0.
const CanvasCache*
CanvasCache::rebuild(const BView* view, WindowImpl* impl)
{
	if (!view->fCanvas)
		view->fCanvas = std::make_unique<CanvasCache>();
	CanvasCache& canvas = *view->fCanvas;
	canvas.generation = impl->geometry;
	canvas.impl = impl;
	canvas.layer = impl->layer_of(view);
	canvas.count = 0;
	canvas.reach = {};
	int ox, oy;
	render::IRect rect = view_window_rect(view, &ox, &oy);
	DrawLayer::Pane shown[DrawLayer::kMaxPanes];
	int panes = canvas.layer->panes(shown);
	for (int p = 0; p < panes; p++) {
		render::IRect visible = rect.intersect(shown[p].window);
		if (impl->inUpdate)
			visible = visible.intersect(impl->drawClip);
		if (visible.empty())
			continue;
		CanvasPane& pane = canvas.panes[canvas.count];
		pane.clips.clear();
		pane.bounds = {};
		subtract_occluders(view, visible, &pane.clips);
		// Children draw themselves: their parent never paints over them.
		for (int32 i = 0; i < view->CountChildren() && !pane.clips.empty(); i++) {
			BView* child = view->ChildAt(i);
			if (popped(child))
				continue;
			int cx, cy;
			render::IRect cover = view_window_rect(child, &cx, &cy);
			std::vector<render::IRect> next;
			for (const render::IRect& piece : pane.clips)
				subtract_piece(piece, cover, &next);
			pane.clips.swap(next);
		}
		if (pane.clips.empty())
			continue;
		for (render::IRect& clip : pane.clips) {
			// Moved to surface coordinates only now, since the subtractions above work in window
			// coordinates.
			clip = clip.offset(shown[p].dx, shown[p].dy);
			pane.bounds = pane.bounds.unite(clip);
		}
		pane.ox = ox + shown[p].dx;
		pane.oy = oy + shown[p].dy;
		// Taking off the pane's origin brings the bounds of all panes into the view's own
		// coordinates, where they can be united.
		canvas.reach = canvas.reach.unite(pane.bounds.offset(-pane.ox, -pane.oy));
		canvas.count++;
	}
	return canvas ? &canvas : nullptr;
}

} // namespace platform

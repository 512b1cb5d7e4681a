// Occlusion: which parts of a view no later sibling (of it or of an ancestor) covers.
#include "ViewGeometry.h"
#include "WindowImpl.h"

#include <View.h>
#include <Window.h>

namespace platform {

bool
popped(const BView* view)
{
	BWindow* window = view->Window();
	// A view without a window counts as not popped, so geometry can be asked of a detached tree.
	return window != nullptr && WindowImpl::of(window)->is_popped(view);
}

void
subtract_piece(render::IRect a, render::IRect b, std::vector<render::IRect>* out)
{
	render::IRect i = a.intersect(b);
	if (i.empty()) {
		out->push_back(a);
		return;
	}
	// Bands of full width above and below come first, then the sides at the height of the overlap
	// only, so no two pieces share a pixel. Taking {3, 3, 5, 5} out of {0, 0, 9, 9} gives {0, 0,
	// 9, 2}, {0, 6, 9, 9}, {0, 3, 2, 5} and {6, 3, 9, 5}. Full cover adds nothing.
	if (a.top < i.top)
		out->push_back({a.left, a.top, a.right, i.top - 1});
	if (i.bottom < a.bottom)
		out->push_back({a.left, i.bottom + 1, a.right, a.bottom});
	if (a.left < i.left)
		out->push_back({a.left, i.top, i.left - 1, i.bottom});
	if (i.right < a.right)
		out->push_back({i.right + 1, i.top, a.right, i.bottom});
}

void
subtract_occluders(const BView* view, render::IRect rect, std::vector<render::IRect>* out)
{
	out->clear();
	if (rect.empty())
		return;
	out->push_back(rect);
	// Each level climbed adds the siblings that come after the ancestor there, as they are drawn
	// over it. A popped view ends the climb.
	for (const BView* v = view; v->Parent() != nullptr && !popped(v); v = v->Parent()) {
		const BView* parent = v->Parent();
		bool after = false;
		for (int32 i = 0; i < parent->CountChildren(); i++) {
			BView* sibling = parent->ChildAt(i);
			if (sibling == v) {
				after = true;
				continue;
			}
			if (!after || popped(sibling))
				continue;
			int ox, oy;
			render::IRect cover = view_window_rect(sibling, &ox, &oy);
			// A separate list, because the pieces being read cannot grow while they are split.
			std::vector<render::IRect> next;
			for (const render::IRect& piece : *out)
				subtract_piece(piece, cover, &next);
			out->swap(next);
		}
	}
}

} // namespace platform

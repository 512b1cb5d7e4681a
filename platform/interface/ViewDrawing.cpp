// BView drawing: lines, rectangles, line arrays, bitmaps and text, clipped into the surface.
#include "ColorPixels.h"
#include "PictureOp.h"
#include "ViewCanvas.h"
#include "ViewGeometry.h"

#include "../backend/Backend.h"

#include <Bitmap.h>
#include <Picture.h>
#include <Region.h>
#include <View.h>

#include <algorithm>

using platform::to_irect;
using platform::to_pixel;
namespace render = platform::render;

namespace {

using Canvas = platform::CanvasCache;
using Pane = platform::CanvasPane;

render::pixel
pixel_of(rgb_color c)
{
	// Alpha is not passed on, so the alpha of a colour has no effect on lines, rectangles or text.
	return render::rgb(c.red, c.green, c.blue);
}

// Runs `draw(surface, clip)` for each clip piece under the surface mutex; `touched` is
// the bounding box of what it may change, in surface coordinates. The clip is cut to that
// box: a pixel drawn outside the damage would be shown by one commit and lost by the next
// (DrawBuffer swaps its pictures).
template <typename Draw>
void
paint(const Canvas& canvas, const Pane& pane, render::IRect touched, Draw draw)
{
	// A call that is clipped away costs this one test (per pane).
	if (touched.intersect(pane.bounds).empty())
		return;
	// Held over all pieces of the pane, since both the drawing and add_damage_locked() need the
	// surface mutex. The draw callback therefore must not take it again.
	std::lock_guard<std::mutex> lock(canvas.layer->surface_mutex());
	render::IRect changed;
	for (const render::IRect& clip : pane.clips) {
		// Boxes are inclusive on all four sides. A touched box of {0, 0, 9, 9} and a clip of {5,
		// 0, 20, 4} leave {5, 0, 9, 4} to draw.
		render::IRect part = touched.intersect(clip);
		if (part.empty())
			continue;
		draw(canvas.layer->surf(), part);
		// Only the cut parts count as damage. If the box falls into a gap between clip pieces,
		// this stays empty and no damage is added.
		changed = changed.unite(part);
	}
	if (!changed.empty())
		canvas.layer->add_damage_locked(changed);
}

// The view's canvas for one drawing call, which its window counts (for the tests).
const Canvas*
counted(const BView* view)
{
	// Counted before the canvas is looked up, so a call on a view that has no canvas counts too.
	// Calls that are being recorded return before they get here.
	if (BWindow* window = view->Window())
		platform::WindowImpl::of(window)->drawingCalls++;
	return Canvas::of(view);
}

// The corners are sorted because a line may run in any direction: from (5, 2) to (1, 2) gives {1,
// 2, 5, 2}, one pixel high and not empty.
render::IRect
line_box(int x0, int y0, int x1, int y1)
{
	return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

} // namespace

void
BView::GetClippingRegion(BRegion* region) const
{
	if (region == nullptr)
		return;
	region->MakeEmpty();
	const Canvas* found = Canvas::of(this);
	if (found == nullptr)
		return;
	for (const Pane& pane : *found) {
		for (const render::IRect& clip : pane.clips) {
			// Clip pieces are kept in surface coordinates, and taking off the pane's origin leads
			// back to the view's own. With ox at 40, a clip that starts at 50 starts at 10 in the
			// view.
			render::IRect r = clip.offset(-pane.ox, -pane.oy);
			region->Include(clipping_rect{r.left, r.top, r.right, r.bottom});
		}
	}
}

void
BView::SetViewColor(rgb_color color)
{
	// Only stores the colour. Nothing is invalidated, so what already shows stays until the next
	// drawing.
	fViewColor = color;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	// The mask picks what is taken over, and the rest of the view's font stays as it was. Of
	// family and style only the boldness is used.
	if (mask & B_FONT_FAMILY_AND_STYLE)
		fFont.SetBold(font->IsBold());
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
}

void
BView::_Line(BPoint a, BPoint b, rgb_color color)
{
	// Recorded in the view's own coordinates with the colour given, so that a replay can shift the
	// line by any offset. Nothing reaches the surface.
	if (fRecording != nullptr) {
		platform::PictureOp op{
			platform::PictureOp::Line, a, b, BRect(), color, nullptr, {}, BFont()};
		_Record(op);
		return;
	}
	const Canvas* found = counted(this);
	if (found == nullptr)
		return;
	render::pixel c = pixel_of(color);
	for (const Pane& pane : *found) {
		// Rounded down before the pane's origin is added, so the line covers the same view pixels
		// in every pane. A coordinate of -0.5 becomes -1, not 0.
		int x0 = to_pixel(a.x) + pane.ox, y0 = to_pixel(a.y) + pane.oy;
		int x1 = to_pixel(b.x) + pane.ox, y1 = to_pixel(b.y) + pane.oy;
		// Every clip piece gets the whole line with its true end points. Cutting the ends per
		// piece could change its slope and leave steps where pieces meet.
		paint(*found, pane, line_box(x0, y0, x1, y1), [&](render::Surface& s, render::IRect clip) {
			render::stroke_line(s, x0, y0, x1, y1, c, clip);
		});
	}
}

void
BView::StrokeLine(BPoint start, BPoint end)
{
	_Line(start, end, fHighColor);
}

void
BView::StrokeRect(BRect rect)
{
	_Rect(rect, false);
}

void
BView::FillRect(BRect rect)
{
	_Rect(rect, true);
}

void
BView::_Rect(BRect rect, bool fill)
{
	if (fRecording != nullptr) {
		// Both kinds keep the high colour of this moment, so a later change of colour does not
		// alter the picture.
		auto kind = fill ? platform::PictureOp::FillRect : platform::PictureOp::StrokeRect;
		_Record({kind, {}, {}, rect, fHighColor, nullptr, {}, BFont()});
		return;
	}
	const Canvas* found = counted(this);
	if (found == nullptr)
		return;
	render::pixel c = pixel_of(fHighColor);
	for (const Pane& pane : *found) {
		// The box serves both as the shape and as the area it may touch. Its right and bottom
		// edges belong to it: BRect(0, 0, 9, 9) covers ten pixels each way.
		render::IRect r = to_irect(rect).offset(pane.ox, pane.oy);
		paint(*found, pane, r, [&](render::Surface& s, render::IRect clip) {
			if (fill)
				render::fill_rect(s, r, c, clip);
			else
				render::stroke_rect(s, r, c, clip);
		});
	}
}

void
BView::BeginLineArray(int32 count)
{
	// Starting again without EndLineArray() drops the lines collected so far.
	fLineArray.clear();
	// The count is only a hint for the capacity, and more lines may follow. A negative one is
	// raised to 0, because as a size_t it would ask for a huge block.
	fLineArray.reserve(size_t(std::max<int32>(count, 0)));
	fInLineArray = true;
}

void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	// Outside of an array the line is drawn, or recorded, at once.
	if (fInLineArray)
		fLineArray.push_back({start, end, color});
	else
		_Line(start, end, color);
}

void
BView::EndLineArray()
{
	fInLineArray = false;
	std::vector<PendingLine> lines;
	// The swap leaves the member empty for the next array, whichever way this method returns.
	lines.swap(fLineArray);
	// A picture has no operation for a batch, so each line is recorded as one of its own, in the
	// order added.
	if (fRecording != nullptr) {
		for (const PendingLine& line : lines)
			_Line(line.start, line.end, line.color);
		return;
	}
	if (lines.empty())
		return;
	// The whole batch counts as one drawing call, and an empty one as none.
	const Canvas* found = counted(this);
	if (found == nullptr)
		return;
	for (const Pane& pane : *found) {
		// Gathered in view coordinates and shifted to the pane below. It must hold every line,
		// since paint() cuts the clip to it.
		render::IRect box;
		for (const PendingLine& line : lines) {
			box = box.unite(line_box(to_pixel(line.start.x), to_pixel(line.start.y),
									 to_pixel(line.end.x), to_pixel(line.end.y)));
		}
		// One batch: the surface mutex is taken once for all the lines.
		paint(*found, pane, box.offset(pane.ox, pane.oy),
			  [&](render::Surface& s, render::IRect clip) {
				  // Drawn in the order added, so where lines cross the later one wins.
				  for (const PendingLine& line : lines) {
					  render::stroke_line(
						  s, to_pixel(line.start.x) + pane.ox, to_pixel(line.start.y) + pane.oy,
						  to_pixel(line.end.x) + pane.ox, to_pixel(line.end.y) + pane.oy,
						  pixel_of(line.color), clip);
				  }
			  });
	}
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	if (fRecording != nullptr) {
		// The operation holds a BBitmap of its own, so the picture does not depend on the caller's
		// object staying alive until the replay.
		platform::PictureOp op{platform::PictureOp::Bitmap,        where, {},     BRect(), {},
							   std::make_shared<BBitmap>(*bitmap), {},    BFont()};
		_Record(op);
		return;
	}
	const Canvas* found = counted(this);
	if (found == nullptr)
		return;
	int w = bitmap->_Width(), h = bitmap->_Height();
	int left = to_pixel(where.x), top = to_pixel(where.y);
	// A board's cells are mostly outside what shows: one test, in the view's coordinates.
	if (render::IRect{left, top, left + w - 1, top + h - 1}.intersect(found->reach).empty())
		return;
	int32 stride = 0;
	// A null result selects the path for indexed bitmaps below.
	const render::pixel* pixels = bitmap->_Pixels(&stride);
	for (const Pane& pane : *found) {
		int x = left + pane.ox, y = top + pane.oy;
		// The far edges are inclusive, hence the -1: a bitmap 16 pixels wide at x = 10 covers 10
		// to 25.
		render::IRect box{x, y, x + w - 1, y + h - 1};
		paint(*found, pane, box, [&](render::Surface& s, render::IRect clip) {
			if (pixels != nullptr) {
				render::blit_rgb(s, pixels, stride, w, h, x, y, clip);
			} else {
				// The bytes are indices, turned into pixels through the colour map while they are
				// copied.
				render::blit_indexed(s, static_cast<const uint8_t*>(bitmap->Bits()),
									 bitmap->BytesPerRow(), w, h, x, y,
									 platform::color_map_pixels(), clip);
			}
		});
	}
}

void
BView::DrawString(const char* string, BPoint where)
{
	// Tested first, so an empty string is neither recorded nor counted.
	if (string == nullptr || string[0] == '\0')
		return;
	if (fRecording != nullptr) {
		// The font is stored along with the colour, as the view may have another one by the time
		// of the replay.
		_Record(
			{platform::PictureOp::String, where, {}, BRect(), fHighColor, nullptr, string, fFont});
		return;
	}
	const Canvas* found = counted(this);
	if (found == nullptr)
		return;
	platform::Backend& backend = platform::backend();
	const platform::TextStyle style{fFont.Size(), fFont.IsBold()};
	platform::TextHeight height = backend.text_height(style);
	// Measured once for all panes. Rounding up and the spare pixels matter because the clip is cut
	// to this box: one that is too tight would shave the glyphs. A width of 30.4 gives 33.
	int width = int(std::ceil(backend.text_width(style, string))) + 2;
	render::pixel c = pixel_of(fHighColor);
	for (const Pane& pane : *found) {
		int x = to_pixel(where.x) + pane.ox, y = to_pixel(where.y) + pane.oy;
		// The point lies on the baseline, with the ascent above it and the descent below. An
		// ascent of 9.3 puts the top at y - 12.
		render::IRect box{x - 1, y - int(std::ceil(height.ascent)) - 2, x + width,
						  y + int(std::ceil(height.descent)) + 2};
		paint(*found, pane, box, [&](render::Surface& s, render::IRect clip) {
			backend.draw_text(s, style, string, x, y, c, clip);
		});
	}
}

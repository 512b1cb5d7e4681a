// BView: the view tree, geometry, input hooks and drawing through the window's surface.
#include "PictureOp.h"
#include "ViewGeometry.h"
#include "WindowImpl.h"

#include "../backend/Backend.h"
#include "../backend/font/Text.h"

#include <Bitmap.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Picture.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

using platform::to_irect;
using platform::to_pixel;
using platform::WindowImpl;
namespace render = platform::render;

namespace platform {

namespace {

// A view in a popup lies above its window: nothing of the window clips or covers it.
bool
popped(const BView* view)
{
	BWindow* window = view->Window();
	return window != nullptr && WindowImpl::of(window)->is_popped(view);
}

} // namespace

render::IRect
view_window_rect(const BView* view, int* originX, int* originY)
{
	BRect frame = view->Frame();
	int w = int(std::lround(frame.Width()));
	int h = int(std::lround(frame.Height()));
	if (view->Parent() == nullptr) {
		*originX = 0;
		*originY = 0;
		return {0, 0, w, h};
	}
	int px, py;
	render::IRect parent = view_window_rect(view->Parent(), &px, &py);
	*originX = px + to_pixel(frame.left);
	*originY = py + to_pixel(frame.top);
	render::IRect rect{*originX, *originY, *originX + w, *originY + h};
	return popped(view) ? rect : rect.intersect(parent);
}

void
subtract_piece(render::IRect a, render::IRect b, std::vector<render::IRect>* out)
{
	render::IRect i = a.intersect(b);
	if (i.empty()) {
		out->push_back(a);
		return;
	}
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
	for (const BView* v = view; v->Parent() != nullptr && !popped(v); v = v->Parent()) {
		const BView* parent = v->Parent();
		bool after = false;
		for (int32 i = 0; i < parent->CountChildren(); i++) {
			BView* sibling = parent->ChildAt(i);
			if (sibling == v) {
				after = true;
				continue;
			}
			if (!after || sibling->IsHidden() || popped(sibling))
				continue;
			int ox, oy;
			render::IRect cover = view_window_rect(sibling, &ox, &oy);
			std::vector<render::IRect> next;
			for (const render::IRect& piece : *out)
				subtract_piece(piece, cover, &next);
			out->swap(next);
		}
	}
}

} // namespace platform

namespace {

render::pixel
pixel_of(rgb_color c)
{
	return render::rgb(c.red, c.green, c.blue);
}

const render::pixel*
palette()
{
	static const auto kPalette = [] {
		static render::pixel table[256];
		const color_map* map = system_colors();
		for (int i = 0; i < 256; i++)
			table[i] = pixel_of(map->color_list[i]);
		return table;
	}();
	return kPalette;
}

} // namespace

namespace platform {

// What a drawing call of one view may touch, in surface coordinates.
struct CanvasCache {
	uint64 generation = 0;
	WindowImpl* impl = nullptr;
	DrawLayer* layer = nullptr; // the window's own surface or a popup's
	int ox = 0;                 // the view's origin
	int oy = 0;
	std::vector<render::IRect> clips;
	render::IRect bounds; // all of the clips

	explicit operator bool() const { return !clips.empty(); }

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
			return canvas->clips.empty() ? nullptr : canvas;
		return rebuild(view, impl);
	}
	static const CanvasCache* rebuild(const BView* view, WindowImpl* impl);
};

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
	for (const BView* v = view; v != nullptr; v = v->Parent()) {
		if (v->IsHidden())
			return nullptr;
	}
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
		if (child->IsHidden() || popped(child))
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

namespace {

using Canvas = platform::CanvasCache;

void
geometry_changed(const BView* view)
{
	if (BWindow* window = view->Window())
		WindowImpl::of(window)->geometry_changed();
}

// Runs `draw(surface, clip)` for each clip piece under the surface mutex; `touched` is
// the bounding box of what it may change, in surface coordinates.
template <typename Draw>
void
paint(const Canvas& canvas, render::IRect touched, Draw draw)
{
	// A call that is clipped away costs this one test.
	if (touched.intersect(canvas.bounds).empty())
		return;
	bool tell;
	{
		std::lock_guard<std::mutex> lock(canvas.layer->surface_mutex());
		render::IRect changed;
		for (const render::IRect& clip : canvas.clips) {
			render::IRect part = touched.intersect(clip);
			if (part.empty())
				continue;
			draw(canvas.layer->surf(), clip);
			changed = changed.unite(part);
		}
		tell = !changed.empty() && canvas.layer->add_damage_locked(changed);
	}
	if (tell)
		platform::backend().window_damaged(canvas.layer);
}

render::IRect
line_box(int x0, int y0, int x1, int y1)
{
	return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

} // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags),
	  fViewColor(make_color(216, 216, 216)), fHighColor(make_color(0, 0, 0)),
	  fLowColor(make_color(216, 216, 216))
{
}

BView::~BView()
{
	if (fParent != nullptr)
		fParent->RemoveChild(this);
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		fChildren.pop_back();
		if (fWindow != nullptr)
			WindowImpl::of(fWindow)->forget_view(child);
		child->fParent = nullptr;
		child->fWindow = nullptr;
		delete child;
	}
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->forget_view(this);
}

void
BView::AttachedToWindow()
{
}

void
BView::DetachedFromWindow()
{
}

void
BView::Draw(BRect /*updateRect*/)
{
}

void
BView::MouseDown(BPoint /*where*/)
{
}

void
BView::MouseUp(BPoint /*where*/)
{
}

void
BView::MouseMoved(BPoint /*where*/, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
}

void
BView::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
}

void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fWindow == nullptr || numBytes < 1)
		return;
	WindowImpl* impl = WindowImpl::of(fWindow);
	int32 modifiers = 0;
	if (BMessage* message = fWindow->CurrentMessage())
		message->FindInt32("modifiers", &modifiers);
	if (bytes[0] == B_TAB)
		impl->focus_next((modifiers & B_SHIFT_KEY) != 0);
	else if (bytes[0] == B_ENTER && impl->defaultButton != nullptr)
		impl->defaultButton->Invoke();
}

void
BView::MakeFocus(bool focus)
{
	if (fWindow == nullptr)
		return;
	WindowImpl* impl = WindowImpl::of(fWindow);
	if (focus)
		impl->set_focus(this);
	else if (impl->focus() == this)
		impl->set_focus(nullptr);
}

bool
BView::IsFocus() const
{
	return fWindow != nullptr && WindowImpl::of(fWindow)->focus() == this;
}

void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	AttachedToWindow();
	// AttachedToWindow may add children, which are attached by AddChild already.
	for (size_t i = 0; i < fChildren.size(); i++) {
		if (fChildren[i]->fWindow != window)
			fChildren[i]->_Attach(window);
	}
}

void
BView::_Detach()
{
	for (BView* child : fChildren)
		child->_Detach();
	DetachedFromWindow();
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->forget_view(this);
	fWindow = nullptr;
}

void
BView::AddChild(BView* child)
{
	if (child == nullptr || child->fParent != nullptr)
		return;
	child->fParent = this;
	fChildren.push_back(child);
	geometry_changed(this);
	if (fWindow != nullptr) {
		child->_Attach(fWindow);
		child->Invalidate();
	}
}

bool
BView::RemoveChild(BView* child)
{
	auto it = std::find(fChildren.begin(), fChildren.end(), child);
	if (it == fChildren.end())
		return false;
	geometry_changed(this);
	if (fWindow != nullptr) {
		int ox, oy;
		render::IRect covered = platform::view_window_rect(child, &ox, &oy);
		child->_Detach();
		fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
		WindowImpl::of(fWindow)->invalidate(covered);
	} else {
		fChildren.erase(it);
	}
	child->fParent = nullptr;
	return true;
}

BView*
BView::ChildAt(int32 index) const
{
	return index >= 0 && index < int32(fChildren.size()) ? fChildren[index] : nullptr;
}

BView*
BView::FindView(const char* name) const
{
	for (BView* child : fChildren) {
		if (name != nullptr && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

void
BView::Show()
{
	if (fHidden) {
		fHidden = false;
		geometry_changed(this);
		Invalidate();
	}
}

void
BView::Hide()
{
	if (!fHidden) {
		Invalidate();
		fHidden = true;
		geometry_changed(this);
	}
}

void
BView::MoveTo(BPoint where)
{
	if (where == fFrame.LeftTop())
		return;
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
	fFrame.OffsetTo(where);
	geometry_changed(this);
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
}

void
BView::ResizeTo(float width, float height)
{
	float dw = width - fFrame.Width();
	float dh = height - fFrame.Height();
	if (dw == 0 && dh == 0)
		return;
	if (fParent != nullptr)
		fParent->Invalidate(fFrame);
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	geometry_changed(this);
	for (BView* child : fChildren)
		child->_ParentResized(dw, dh);
	FrameResized(width, height);
	Invalidate();
}

void
BView::_ParentResized(float dw, float dh)
{
	BRect frame = fFrame;
	switch (fResizingMode & 0x0f) {
	case B_FOLLOW_RIGHT:
		frame.OffsetBy(dw, 0);
		break;
	case B_FOLLOW_LEFT_RIGHT:
		frame.right += dw;
		break;
	case B_FOLLOW_H_CENTER:
		frame.OffsetBy(dw / 2, 0);
		break;
	default:
		break;
	}
	switch (fResizingMode & 0xf0) {
	case B_FOLLOW_BOTTOM:
		frame.OffsetBy(0, dh);
		break;
	case B_FOLLOW_TOP_BOTTOM:
		frame.bottom += dh;
		break;
	case B_FOLLOW_V_CENTER:
		frame.OffsetBy(0, dh / 2);
		break;
	default:
		break;
	}
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}

BPoint
BView::ConvertToWindow(BPoint p) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return BPoint(p.x + ox, p.y + oy);
}

BRect
BView::ConvertToWindow(BRect r) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return r.OffsetByCopy(float(ox), float(oy));
}

BPoint
BView::ConvertFromWindow(BPoint p) const
{
	int ox = 0, oy = 0;
	platform::view_window_rect(this, &ox, &oy);
	return BPoint(p.x - ox, p.y - oy);
}

void
BView::Invalidate()
{
	Invalidate(Bounds());
}

void
BView::Invalidate(BRect rect)
{
	if (fWindow == nullptr)
		return;
	int ox, oy;
	render::IRect visible = platform::view_window_rect(this, &ox, &oy);
	render::IRect r = to_irect(rect).offset(ox, oy).intersect(visible);
	if (!r.empty())
		WindowImpl::of(fWindow)->invalidate(r);
}

void
BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	if (mask & B_FONT_FAMILY_AND_STYLE)
		fFont.SetBold(font->IsBold());
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
}

void
BView::_Record(const platform::PictureOp& op)
{
	fRecording->_Ops().push_back(op);
}

void
BView::_Line(BPoint a, BPoint b, rgb_color color)
{
	if (fRecording != nullptr) {
		platform::PictureOp op{
			platform::PictureOp::Line, a, b, BRect(), color, nullptr, {}, BFont()};
		_Record(op);
		return;
	}
	const Canvas* found = Canvas::of(this);
	if (found == nullptr)
		return;
	const Canvas& canvas = *found;
	int x0 = to_pixel(a.x) + canvas.ox, y0 = to_pixel(a.y) + canvas.oy;
	int x1 = to_pixel(b.x) + canvas.ox, y1 = to_pixel(b.y) + canvas.oy;
	render::pixel c = pixel_of(color);
	paint(canvas, line_box(x0, y0, x1, y1), [&](render::Surface& s, render::IRect clip) {
		render::stroke_line(s, x0, y0, x1, y1, c, clip);
	});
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
		auto kind = fill ? platform::PictureOp::FillRect : platform::PictureOp::StrokeRect;
		_Record({kind, {}, {}, rect, fHighColor, nullptr, {}, BFont()});
		return;
	}
	const Canvas* found = Canvas::of(this);
	if (found == nullptr)
		return;
	const Canvas& canvas = *found;
	render::IRect r = to_irect(rect).offset(canvas.ox, canvas.oy);
	render::pixel c = pixel_of(fHighColor);
	paint(canvas, r, [&](render::Surface& s, render::IRect clip) {
		if (fill)
			render::fill_rect(s, r, c, clip);
		else
			render::stroke_rect(s, r, c, clip);
	});
}

void
BView::BeginLineArray(int32 count)
{
	fLineArray.clear();
	fLineArray.reserve(size_t(std::max<int32>(count, 0)));
	fInLineArray = true;
}

void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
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
	lines.swap(fLineArray);
	if (fRecording != nullptr) {
		for (const PendingLine& line : lines)
			_Line(line.start, line.end, line.color);
		return;
	}
	const Canvas* found = Canvas::of(this);
	if (found == nullptr || lines.empty())
		return;
	const Canvas& canvas = *found;
	render::IRect box;
	for (PendingLine& line : lines) {
		line.start.Set(float(to_pixel(line.start.x) + canvas.ox),
					   float(to_pixel(line.start.y) + canvas.oy));
		line.end.Set(float(to_pixel(line.end.x) + canvas.ox),
					 float(to_pixel(line.end.y) + canvas.oy));
		box = box.unite(
			line_box(int(line.start.x), int(line.start.y), int(line.end.x), int(line.end.y)));
	}
	// One batch: the surface mutex is taken once for all the lines.
	paint(canvas, box, [&](render::Surface& s, render::IRect clip) {
		for (const PendingLine& line : lines) {
			render::stroke_line(s, int(line.start.x), int(line.start.y), int(line.end.x),
								int(line.end.y), pixel_of(line.color), clip);
		}
	});
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	if (fRecording != nullptr) {
		platform::PictureOp op{platform::PictureOp::Bitmap,        where, {},     BRect(), {},
							   std::make_shared<BBitmap>(*bitmap), {},    BFont()};
		_Record(op);
		return;
	}
	const Canvas* found = Canvas::of(this);
	if (found == nullptr)
		return;
	const Canvas& canvas = *found;
	int w = bitmap->_Width(), h = bitmap->_Height();
	int x = to_pixel(where.x) + canvas.ox, y = to_pixel(where.y) + canvas.oy;
	render::IRect box{x, y, x + w - 1, y + h - 1};
	if (box.intersect(canvas.bounds).empty())
		return;
	paint(canvas, box, [&](render::Surface& s, render::IRect clip) {
		if (bitmap->ColorSpace() == B_CMAP8) {
			render::blit_indexed(s, static_cast<const uint8_t*>(bitmap->Bits()),
								 bitmap->BytesPerRow(), w, h, x, y, palette(), clip);
		} else {
			render::blit_rgb(s, static_cast<const render::pixel*>(bitmap->Bits()),
							 bitmap->BytesPerRow() / 4, w, h, x, y, clip);
		}
	});
}

void
BView::DrawString(const char* string, BPoint where)
{
	if (string == nullptr || string[0] == '\0')
		return;
	if (fRecording != nullptr) {
		_Record(
			{platform::PictureOp::String, where, {}, BRect(), fHighColor, nullptr, string, fFont});
		return;
	}
	const Canvas* found = Canvas::of(this);
	if (found == nullptr)
		return;
	const Canvas& canvas = *found;
	int x = to_pixel(where.x) + canvas.ox, y = to_pixel(where.y) + canvas.oy;
	font_height height;
	platform::text::get_height(fFont, &height);
	int width = int(std::ceil(platform::text::string_width(fFont, string))) + 2;
	render::IRect box{x - 1, y - int(std::ceil(height.ascent)) - 2, x + width,
					  y + int(std::ceil(height.descent)) + 2};
	render::pixel c = pixel_of(fHighColor);
	const BFont font = fFont;
	paint(canvas, box, [&](render::Surface& s, render::IRect clip) {
		platform::text::draw(s, font, string, x, y, c, clip);
	});
}

void
BView::BeginPicture(BPicture* picture)
{
	fRecording = picture;
	if (picture != nullptr)
		picture->_Ops().clear();
}

BPicture*
BView::EndPicture()
{
	BPicture* picture = fRecording;
	fRecording = nullptr;
	return picture;
}

void
BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == nullptr)
		return;
	rgb_color high = fHighColor;
	BFont font = fFont;
	for (const platform::PictureOp& op : picture->_Ops()) {
		switch (op.kind) {
		case platform::PictureOp::Line:
			_Line(op.a + where, op.b + where, op.color);
			break;
		case platform::PictureOp::StrokeRect:
			fHighColor = op.color;
			StrokeRect(op.rect.OffsetByCopy(where));
			break;
		case platform::PictureOp::FillRect:
			fHighColor = op.color;
			FillRect(op.rect.OffsetByCopy(where));
			break;
		case platform::PictureOp::Bitmap:
			DrawBitmap(op.bitmap.get(), op.a + where);
			break;
		case platform::PictureOp::String:
			fHighColor = op.color;
			fFont = op.font;
			DrawString(op.text.c_str(), op.a + where);
			break;
		}
	}
	fHighColor = high;
	fFont = font;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkQueue)
{
	BPoint where;
	uint32 state = 0;
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->take_pointer_state(&where, &state, checkQueue);
	if (location != nullptr)
		*location = ConvertFromWindow(where);
	if (buttons != nullptr)
		*buttons = state;
}

// BView: a rectangle of a window that draws itself and takes input.
#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <memory>
#include <vector>

class BBitmap;
class BMessage;
class BPicture;
class BRegion;
class BWindow;

namespace platform {
class WindowImpl;
struct PictureOp;
struct CanvasCache;
} // namespace platform

// Resizing modes: which edges of its parent a view follows.
enum : uint32 {
	B_FOLLOW_NONE = 0,
	B_FOLLOW_LEFT = 0x0001,
	B_FOLLOW_RIGHT = 0x0002,
	B_FOLLOW_LEFT_RIGHT = 0x0003,
	B_FOLLOW_H_CENTER = 0x0004,
	B_FOLLOW_TOP = 0x0010,
	B_FOLLOW_BOTTOM = 0x0020,
	B_FOLLOW_TOP_BOTTOM = 0x0030,
	B_FOLLOW_V_CENTER = 0x0040,
	B_FOLLOW_ALL_SIDES = 0x0033,
};

// View flags.
enum : uint32 {
	B_WILL_DRAW = 0x02000000,
	B_NAVIGABLE = 0x20000000,
	B_FULL_UPDATE_ON_RESIZE = 0x80000000,
};

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BView();

	// Hooks.
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MakeFocus(bool focus = true);

	// The tree.
	void AddChild(BView* child);
	bool RemoveChild(BView* child);
	BView* Parent() const { return fParent; }
	BWindow* Window() const { return fWindow; }
	int32 CountChildren() const { return int32(fChildren.size()); }
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;

	// Geometry. Frame is in the parent's coordinates, Bounds in the view's own.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void ResizeTo(float width, float height);
	uint32 ResizingMode() const { return fResizingMode; }
	uint32 Flags() const { return fFlags; }
	BPoint ConvertToWindow(BPoint p) const;
	BRect ConvertToWindow(BRect r) const;
	BPoint ConvertFromWindow(BPoint p) const;
	bool IsFocus() const;

	// Asks for a later Draw of the whole view, or of a part of it.
	void Invalidate();
	void Invalidate(BRect rect);

	// Colours and font.
	void SetViewColor(rgb_color color);
	void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255)
	{
		SetViewColor(make_color(r, g, b, a));
	}
	rgb_color ViewColor() const { return fViewColor; }
	void SetHighColor(rgb_color color) { fHighColor = color; }
	void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255)
	{
		fHighColor = make_color(r, g, b, a);
	}
	rgb_color HighColor() const { return fHighColor; }
	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const { *font = fFont; }
	float StringWidth(const char* string) const { return fFont.StringWidth(string); }
	void GetFontHeight(font_height* height) const { fFont.GetHeight(height); }

	// Drawing, clipped to what may be drawn; into the surface at once, on the screen when the
	// window's holder lets it go or sleeps (all of a handling's drawing in one frame).
	void StrokeLine(BPoint start, BPoint end);
	void StrokeRect(BRect rect);
	void FillRect(BRect rect);
	void BeginLineArray(int32 count);
	void AddLine(BPoint start, BPoint end, rgb_color color);
	void EndLineArray();
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap) { DrawBitmap(bitmap, B_ORIGIN); }
	void DrawString(const char* string, BPoint where);
	void BeginPicture(BPicture* picture);
	BPicture* EndPicture();
	void DrawPicture(const BPicture* picture, BPoint where = B_ORIGIN);
	// What the view's drawing may reach now, in its own coordinates: the part of it that
	// shows and nothing covers, inside Draw cut to the update rectangle.
	void GetClippingRegion(BRegion* region) const;

	// The pointer in view coordinates. With checkQueue true, a pointer message waiting in
	// the window's queue is taken first, one per call, so a press is replayed in order.
	void GetMouse(BPoint* location, uint32* buttons, bool checkQueue = true);

private:
	friend class BWindow;
	friend class platform::WindowImpl;
	friend struct platform::CanvasCache;

	void _Attach(BWindow* window);
	void _Detach();
	void _ParentResized(float dw, float dh);
	void _Record(const platform::PictureOp& op);
	void _Line(BPoint a, BPoint b, rgb_color color);
	void _Rect(BRect rect, bool fill);

	BRect fFrame;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent = nullptr;
	BWindow* fWindow = nullptr;
	std::vector<BView*> fChildren;

	rgb_color fViewColor;
	rgb_color fHighColor;
	BFont fFont;

	struct PendingLine {
		BPoint start;
		BPoint end;
		rgb_color color;
	};
	std::vector<PendingLine> fLineArray;
	bool fInLineArray = false;
	BPicture* fRecording = nullptr;
	// Where the view may draw, kept until its window's geometry changes.
	mutable std::unique_ptr<platform::CanvasCache> fCanvas;
};

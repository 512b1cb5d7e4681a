// BButton: a bevelled push button; pressed while held, invoked on release or Space/Enter.
#include <Button.h>
#include <Message.h>
#include <Window.h>

#include <cmath>

namespace {

constexpr rgb_color kBorder = {96, 96, 96, 255};
constexpr rgb_color kFace = {232, 232, 232, 255};
constexpr rgb_color kFacePressed = {176, 176, 176, 255};
constexpr rgb_color kLight = {255, 255, 255, 255};
constexpr rgb_color kShade = {176, 176, 176, 255};
constexpr rgb_color kShadePressed = {136, 136, 136, 255};
constexpr rgb_color kLabel = {0, 0, 0, 255};
constexpr rgb_color kFocus = {0, 0, 229, 255};

// A one-pixel ring without its corner pixels, which reads as slightly rounded.
void
rounded_ring(BView* view, BRect r, rgb_color color)
{
	view->BeginLineArray(4);
	view->AddLine(BPoint(r.left + 1, r.top), BPoint(r.right - 1, r.top), color);
	view->AddLine(BPoint(r.left + 1, r.bottom), BPoint(r.right - 1, r.bottom), color);
	view->AddLine(BPoint(r.left, r.top + 1), BPoint(r.left, r.bottom - 1), color);
	view->AddLine(BPoint(r.right, r.top + 1), BPoint(r.right, r.bottom - 1), color);
	view->EndLineArray();
}

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
				 uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags)
{
}

BButton::~BButton() = default;

bool
BButton::IsDefault() const
{
	// The window holds the choice, so nothing here can go stale when another button becomes the
	// default. A button without a window is not the default.
	return Window() != nullptr && Window()->DefaultButton() == this;
}

// Paints from the outside in: edge, face, bevel, label, focus line. Later steps paint over earlier
// ones, so the order matters.
void
BButton::Draw(BRect /*updateRect*/)
{
	BRect r = Bounds();
	if (IsDefault()) {
		// The ring and the full rectangle inside it make a two-pixel dark edge, so a default
		// button's face starts two pixels in instead of one.
		rounded_ring(this, r, kLabel);
		r.InsetBy(1, 1);
		SetHighColor(kLabel);
		StrokeRect(r);
	} else {
		rounded_ring(this, r, kBorder);
	}
	BRect face = r.InsetByCopy(1, 1);
	SetHighColor(_IsPressed() ? kFacePressed : kFace);
	FillRect(face);
	BeginLineArray(4);
	if (_IsPressed()) {
		AddLine(face.LeftTop(), face.RightTop(), kShadePressed);
		AddLine(face.LeftTop(), face.LeftBottom(), kShadePressed);
	} else {
		// The light lines stop one pixel short, which leaves the top-right and bottom-left corners
		// to the shade.
		AddLine(face.LeftTop(), BPoint(face.right - 1, face.top), kLight);
		AddLine(face.LeftTop(), BPoint(face.left, face.bottom - 1), kLight);
		AddLine(face.LeftBottom(), face.RightBottom(), kShade);
		AddLine(face.RightTop(), face.RightBottom(), kShade);
	}
	EndLineArray();

	font_height fh;
	GetFontHeight(&fh);
	float width = StringWidth(Label());
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	float x = std::floor(Bounds().left + (Bounds().Width() + 1 - width) / 2);
	// Height() is one less than the number of pixel rows. With 24 rows, ascent 11 and descent 3,
	// floor((23 + 1 - 14) / 2) is 5 and the baseline is 5 + 11 - 1 = 15.
	float y =
		std::floor(Bounds().top + (Bounds().Height() + 1 - ascent - descent) / 2) + ascent - 1;
	if (_IsPressed()) {
		// The focus line below uses the same x and y, so it moves with the label.
		x += 1;
		y += 1;
	}
	SetHighColor(kLabel);
	DrawString(Label(), BPoint(x, y));
	if (IsFocus()) {
		SetHighColor(kFocus);
		StrokeLine(BPoint(x, y + 2), BPoint(x + width - 1, y + 2));
	}
}

void
BButton::MouseDown(BPoint /*where*/)
{
	_BeginPress();
}

void
BButton::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
	_FollowPress(where);
}

void
BButton::MouseUp(BPoint where)
{
	// Called wherever the release lands, since it also ends the tracking and repaints; only its
	// result decides about invoking.
	bool inside = _EndPress(where);
	if (inside)
		Invoke();
}

void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BButton::MakeFocus(bool focus)
{
	BControl::MakeFocus(focus);
	// The focus line is painted by Draw(), so gaining or losing focus needs a repaint.
	Invalidate();
}

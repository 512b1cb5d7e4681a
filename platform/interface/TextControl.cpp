// BTextControl: a label and a one-line field, its drawing, the pointer's selection and focus.
#include "TextEditing.h"
#include "Utf8.h"

#include <AppDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace utf8 = platform::utf8;
using platform::kMaxTextBytes;

namespace {

// Draws the label in the control and the text in a child view, which clips it and hands pointer
// events back in the control's coordinates. A press turns x into a byte offset and sets the caret
// there, or extends the selection with Shift; moves and the release extend it from the anchor.
// After each such change the scroll follows the caret. The caret and selection are drawn only with
// the focus, and losing the focus invokes the control if the text was modified.
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kFieldBack = {255, 255, 255, 255};
constexpr rgb_color kSunkenOuter = {150, 150, 150, 255};
constexpr rgb_color kLitOuter = {255, 255, 255, 255};
constexpr rgb_color kSunkenInner = {96, 96, 96, 255};
constexpr rgb_color kLitInner = {216, 216, 216, 255};
constexpr rgb_color kFocus = {0, 0, 229, 255};
constexpr rgb_color kSelection = {170, 200, 240, 255};

// Text starts this far inside the field's frame (the 2-pixel bevel and a margin).
constexpr float kInset = 4;

} // namespace

// The field part: a child view so that scrolled text is clipped to it. Pointer events go
// to the control in its own coordinates.
class BTextControl::Field : public BView {
public:
	Field(BTextControl* control, BRect frame)
		: BView(frame, "_field", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fControl(control)
	{
		SetViewColor(kFieldBack);
	}

	void Draw(BRect /*updateRect*/) override { fControl->_DrawField(this); }
	// Frame() is in the control's coordinates, so adding its corner converts the point: with the
	// field's left edge at 80, x 10 becomes 90.
	void MouseDown(BPoint where) override { fControl->MouseDown(where + Frame().LeftTop()); }
	void MouseUp(BPoint where) override { fControl->MouseUp(where + Frame().LeftTop()); }
	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override
	{
		fControl->MouseMoved(where + Frame().LeftTop(), transit, drag);
	}

private:
	BTextControl* fControl;
};

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
						   BMessage* message, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags),
	  fText(text != nullptr ? utf8::printable_part(text, strlen(text), kMaxTextBytes) : "")
{
	fSelStart = fSelEnd = fAnchor = int32(fText.size());
	fField = new Field(this, _FieldFrame());
	// The tree owns the field from here on: BView's destructor deletes it with the other children.
	AddChild(fField);
}

BTextControl::~BTextControl() = default;

BRect
BTextControl::_FieldFrame() const
{
	BRect b = Bounds();
	// The label's width and a gap, but at least two fifths, so that stacked controls of
	// similar labels line up.
	float divider = Label()[0] == '\0' ? 0
									   : std::max(std::ceil(StringWidth(Label())) + 8,
												  std::floor((b.Width() + 1) * 0.4f));
	// Keeps 17 pixels for the field while the control is that wide. With a right edge of 199 and a
	// label measuring 60, the divider is max(68, 80) = 80, well below the limit of 183.
	divider = std::clamp(divider, 0.0f, std::max(0.0f, b.right - 16));
	return BRect(b.left + divider, b.top, b.right, b.bottom);
}

void
BTextControl::Draw(BRect /*updateRect*/)
{
	if (Label()[0] == '\0')
		return;
	font_height fh;
	GetFontHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	BRect b = Bounds();
	float y = std::floor(b.top + (b.Height() + 1 - ascent - descent) / 2) + ascent - 1;
	SetHighColor(kText);
	DrawString(Label(), BPoint(b.left, y));
}

// The order of painting matters: the selection lies under the text, the caret over it, and the
// margins and bevel come last to cover text that runs past the sides.
void
BTextControl::_DrawField(BView* field)
{
	BRect r = field->Bounds();
	bool focus = IsFocus();
	BFont font;
	GetFont(&font);
	// The field view has a font of its own. _TextX and _OffsetAt measure with the control's font,
	// so the text must be drawn with the same one or the caret would drift from the characters.
	field->SetFont(&font);
	font_height fh;
	font.GetHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	float top = std::floor(r.top + (r.Height() + 1 - ascent - descent) / 2);
	float baseline = top + ascent - 1;
	float frameLeft = fField->Frame().left;
	if (focus && fSelStart != fSelEnd) {
		field->SetHighColor(kSelection);
		// _TextX answers in the control's coordinates, so the field's left edge is taken off. The
		// further 1 is there because a rectangle includes its right column.
		field->FillRect(BRect(_TextX(fSelStart) - frameLeft, top, _TextX(fSelEnd) - frameLeft - 1,
							  top + ascent + descent - 1));
	}
	field->SetHighColor(kText);
	field->DrawString(fText.c_str(), BPoint(kInset - fScroll, baseline));
	if (focus && fSelStart == fSelEnd) {
		float x = _TextX(fSelEnd) - frameLeft;
		field->SetHighColor(kText);
		field->StrokeLine(BPoint(x, top - 1), BPoint(x, top + ascent + descent));
	}

	// Scrolled text ends at the margins; the bevel goes on top.
	field->SetHighColor(kFieldBack);
	// With kInset 4 each strip is two pixels wide; the two outermost columns are left to the
	// bevel.
	field->FillRect(BRect(r.left + 2, r.top + 2, r.left + kInset - 1, r.bottom - 2));
	field->FillRect(BRect(r.right - kInset + 1, r.top + 2, r.right - 2, r.bottom - 2));
	field->BeginLineArray(8);
	field->AddLine(r.LeftTop(), r.RightTop(), kSunkenOuter);
	field->AddLine(r.LeftTop(), r.LeftBottom(), kSunkenOuter);
	field->AddLine(r.LeftBottom(), r.RightBottom(), kLitOuter);
	field->AddLine(r.RightTop(), r.RightBottom(), kLitOuter);
	BRect in = r.InsetByCopy(1, 1);
	rgb_color dark = focus ? kFocus : kSunkenInner;
	rgb_color lit = focus ? kFocus : kLitInner;
	field->AddLine(in.LeftTop(), in.RightTop(), dark);
	field->AddLine(in.LeftTop(), in.LeftBottom(), dark);
	field->AddLine(in.LeftBottom(), in.RightBottom(), lit);
	field->AddLine(in.RightTop(), in.RightBottom(), lit);
	field->EndLineArray();
}

// Measures everything before the offset as one string. The offset is clamped to the text but must
// lie on a character boundary, or the prefix would end in a broken sequence.
float
BTextControl::_TextX(int32 offset) const
{
	std::string prefix = fText.substr(0, size_t(std::clamp<int32>(offset, 0, int32(fText.size()))));
	return std::floor(fField->Frame().left + kInset - fScroll + StringWidth(prefix.c_str()));
}

// Measures each prefix that ends on a character boundary and keeps the one whose width is nearest
// to x. With boundaries at 0, 7 and 14, a local x of 10 has distances 10, 3 and 4, so the middle
// one wins. On a tie the earlier boundary stays.
int32
BTextControl::_OffsetAt(float x) const
{
	float local = x - (fField->Frame().left + kInset) + fScroll;
	int32 best = 0;
	float bestDistance = std::fabs(local);
	for (size_t i = 1; i <= fText.size(); i++) {
		if (i < fText.size() && utf8::is_continuation(fText[i]))
			continue;
		float distance = std::fabs(StringWidth(fText.substr(0, i).c_str()) - local);
		if (distance < bestDistance) {
			best = int32(i);
			bestDistance = distance;
		}
	}
	return best;
}

// Scrolls no further than needed to bring the caret into view. With a room of 100, a total of 150
// and the caret at 130, a scroll of 0 becomes 31, which puts the caret in the room's last column,
// 99.
void
BTextControl::_ScrollToCaret()
{
	float room = fField->Bounds().Width() + 1 - 2 * kInset;
	float total = StringWidth(fText.c_str());
	if (total <= room) {
		fScroll = 0;
		return;
	}
	float caret = StringWidth(fText.substr(0, size_t(_Caret())).c_str());
	if (caret - fScroll > room - 1)
		fScroll = caret - room + 1;
	if (caret < fScroll)
		fScroll = caret;
	// After a deletion the old scroll may be too large for the shorter text. The upper limit still
	// leaves one column for a caret behind the last character.
	fScroll = std::clamp(fScroll, 0.0f, total - room + 1);
}

void
BTextControl::MouseDown(BPoint where)
{
	// MakeFocus can select the whole text, so it has to run before the press sets its own
	// selection.
	if (!IsFocus())
		MakeFocus(true);
	int32 clicks = 1;
	int32 modifiers = 0;
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr) {
		message->FindInt32("clicks", &clicks);
		message->FindInt32("modifiers", &modifiers);
		message->FindInt32("buttons", &buttons);
	}
	if (buttons == B_TERTIARY_MOUSE_BUTTON) {
		_PastePrimaryAt(_OffsetAt(where.x));
		return;
	}
	if (clicks >= 2) {
		// fSelecting is not set here, so moves before the release leave the whole text selected.
		// MouseUp then returns early, which is why the selection is offered at once.
		Select(0, int32(fText.size()));
		_OfferSelection();
		return;
	}
	// Set before _SelectTo, which would otherwise offer the selection of a Shift press now and not
	// at the release.
	fSelecting = true;
	_SelectTo(_OffsetAt(where.x), (modifiers & B_SHIFT_KEY) != 0);
}

void
BTextControl::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
	if (fSelecting)
		_SelectTo(_OffsetAt(where.x), true);
}

void
BTextControl::MouseUp(BPoint where)
{
	if (!fSelecting)
		return;
	// Cleared before the last _SelectTo, so that this call offers the finished selection.
	fSelecting = false;
	_SelectTo(_OffsetAt(where.x), true);
}

void
BTextControl::MakeFocus(bool focus)
{
	BControl::MakeFocus(focus);
	// IsFocus() confirms that the base class really gave the focus; fHasFocus keeps a repeated
	// MakeFocus(true) from selecting everything again.
	if (focus && IsFocus() && !fHasFocus) {
		fHasFocus = true;
		// Focus by the keyboard selects everything, ready to be typed over; a press
		// places the caret itself.
		BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
		if (current == nullptr || current->what != B_MOUSE_DOWN)
			Select(0, int32(fText.size()));
	} else if (!focus && fHasFocus) {
		fHasFocus = false;
		fSelecting = false;
		_InvokeIfModified();
	}
	fField->Invalidate();
}

void
BTextControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_COPY:
		_Copy();
		break;
	case B_PASTE:
		_Paste();
		break;
	case B_SELECT_ALL:
		Select(0, int32(fText.size()));
		_OfferSelection();
		break;
	default:
		BControl::MessageReceived(message);
	}
}

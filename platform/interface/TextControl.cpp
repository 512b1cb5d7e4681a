// BTextControl: a label and a one-line field with caret, selection, editing keys and clipboard.
#include "../backend/Backend.h"

#include <AppDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kTextDisabled = {150, 150, 150, 255};
constexpr rgb_color kFieldBack = {255, 255, 255, 255};
constexpr rgb_color kSunkenOuter = {150, 150, 150, 255};
constexpr rgb_color kLitOuter = {255, 255, 255, 255};
constexpr rgb_color kSunkenInner = {96, 96, 96, 255};
constexpr rgb_color kLitInner = {216, 216, 216, 255};
constexpr rgb_color kFocus = {0, 0, 229, 255};
constexpr rgb_color kSelection = {170, 200, 240, 255};

// Text starts this far inside the field's frame (the 2-pixel bevel and a margin).
constexpr float kInset = 4;

// A one-line field holds at most this many bytes: a paste of megabytes would otherwise be
// measured and drawn whole on every change, at a cost of memory and time that never returns.
constexpr size_t kMaxTextBytes = 4096;

bool
is_continuation(char c)
{
	return (uchar(c) & 0xc0) == 0x80;
}

// The length of the valid UTF-8 sequence at p that is not a control character, else 0.
size_t
printable_length(const char* p, size_t available)
{
	uchar c = uchar(p[0]);
	size_t n;
	uint32 cp;
	if (c < 0x80) {
		n = 1;
		cp = c;
	} else if (c >= 0xc2 && c <= 0xdf) {
		n = 2;
		cp = c & 0x1f;
	} else if (c >= 0xe0 && c <= 0xef) {
		n = 3;
		cp = c & 0x0f;
	} else if (c >= 0xf0 && c <= 0xf4) {
		n = 4;
		cp = c & 0x07;
	} else {
		return 0;
	}
	if (n > available)
		return 0;
	for (size_t i = 1; i < n; i++) {
		if (!is_continuation(p[i]))
			return 0;
		cp = (cp << 6) | (uchar(p[i]) & 0x3f);
	}
	bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
	bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
	bool control = cp < 0x20 || (cp >= 0x7f && cp < 0xa0);
	if (overlong || surrogate || control || cp > 0x10ffff)
		return 0;
	return n;
}

// What of `text` a one-line field takes: its first line, without control characters or
// broken UTF-8, and only the whole characters that fit in `room` bytes.
std::string
printable_part(const char* text, size_t length, size_t room = kMaxTextBytes)
{
	std::string out;
	for (size_t i = 0; i < length && text[i] != '\n' && text[i] != '\r';) {
		size_t n = printable_length(text + i, length - i);
		if (n == 0) {
			i++;
			continue;
		}
		if (out.size() + n > room)
			break;
		out.append(text + i, n);
		i += n;
	}
	return out;
}

int32
modifiers_of(BWindow* window)
{
	int32 modifiers = 0;
	if (window != nullptr && window->CurrentMessage() != nullptr)
		window->CurrentMessage()->FindInt32("modifiers", &modifiers);
	return modifiers;
}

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
	  fText(text != nullptr ? printable_part(text, strlen(text)) : "")
{
	fSelStart = fSelEnd = fAnchor = int32(fText.size());
	fField = new Field(this, _FieldFrame());
	AddChild(fField);
}

BTextControl::~BTextControl() = default;

BRect
BTextControl::_FieldFrame() const
{
	BRect b = Bounds();
	float divider = fDivider;
	if (divider < 0) {
		// The label's width and a gap, but at least two fifths, so that stacked controls
		// of similar labels line up.
		divider = Label()[0] == '\0' ? 0
									 : std::max(std::ceil(StringWidth(Label())) + 8,
												std::floor((b.Width() + 1) * 0.4f));
	}
	divider = std::clamp(divider, 0.0f, std::max(0.0f, b.right - 16));
	return BRect(b.left + divider, b.top, b.right, b.bottom);
}

void
BTextControl::_Layout()
{
	BRect frame = _FieldFrame();
	fField->MoveTo(frame.LeftTop());
	fField->ResizeTo(frame.Width(), frame.Height());
	_ScrollToCaret();
	Invalidate();
}

void
BTextControl::SetDivider(float position)
{
	fDivider = position;
	_Layout();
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
	SetHighColor(IsEnabled() ? kText : kTextDisabled);
	DrawString(Label(), BPoint(b.left, y));
}

void
BTextControl::_DrawField(BView* field)
{
	BRect r = field->Bounds();
	bool focus = IsFocus() && IsEnabled();
	BFont font;
	GetFont(&font);
	field->SetFont(&font);
	font_height fh;
	font.GetHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	float top = std::floor(r.top + (r.Height() + 1 - ascent - descent) / 2);
	float baseline = top + ascent - 1;
	float frameLeft = fField->Frame().left;
	if (focus && fSelStart != fSelEnd) {
		field->SetHighColor(kSelection);
		field->FillRect(BRect(_TextX(fSelStart) - frameLeft, top, _TextX(fSelEnd) - frameLeft - 1,
							  top + ascent + descent - 1));
	}
	field->SetHighColor(IsEnabled() ? kText : kTextDisabled);
	field->DrawString(fText.c_str(), BPoint(kInset - fScroll, baseline));
	if (focus && fSelStart == fSelEnd) {
		float x = _TextX(fSelEnd) - frameLeft;
		field->SetHighColor(kText);
		field->StrokeLine(BPoint(x, top - 1), BPoint(x, top + ascent + descent));
	}

	// Scrolled text ends at the margins; the bevel goes on top.
	field->SetHighColor(kFieldBack);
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

float
BTextControl::_TextX(int32 offset) const
{
	std::string prefix = fText.substr(0, size_t(std::clamp<int32>(offset, 0, int32(fText.size()))));
	return std::floor(fField->Frame().left + kInset - fScroll + StringWidth(prefix.c_str()));
}

int32
BTextControl::_OffsetAt(float x) const
{
	float local = x - (fField->Frame().left + kInset) + fScroll;
	int32 best = 0;
	float bestDistance = std::fabs(local);
	for (size_t i = 1; i <= fText.size(); i++) {
		if (i < fText.size() && is_continuation(fText[i]))
			continue;
		float distance = std::fabs(StringWidth(fText.substr(0, i).c_str()) - local);
		if (distance < bestDistance) {
			best = int32(i);
			bestDistance = distance;
		}
	}
	return best;
}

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
	fScroll = std::clamp(fScroll, 0.0f, total - room + 1);
}

void
BTextControl::GetSelection(int32* start, int32* end) const
{
	if (start != nullptr)
		*start = fSelStart;
	if (end != nullptr)
		*end = fSelEnd;
}

void
BTextControl::Select(int32 start, int32 end)
{
	int32 size = int32(fText.size());
	start = std::clamp(start, 0, size);
	end = std::clamp(end, start, size);
	while (start > 0 && is_continuation(fText[size_t(start)]))
		start--;
	while (end < size && is_continuation(fText[size_t(end)]))
		end++;
	fSelStart = fAnchor = start;
	fSelEnd = end;
	_ScrollToCaret();
	fField->Invalidate();
}

void
BTextControl::_SelectTo(int32 caret, bool extend)
{
	caret = std::clamp(caret, 0, int32(fText.size()));
	if (!extend)
		fAnchor = caret;
	fSelStart = std::min(fAnchor, caret);
	fSelEnd = std::max(fAnchor, caret);
	_ScrollToCaret();
	fField->Invalidate();
}

void
BTextControl::_Replace(const std::string& text)
{
	// What does not fit is cut at a character boundary.
	size_t room =
		kMaxTextBytes - std::min(kMaxTextBytes, fText.size() - size_t(fSelEnd - fSelStart));
	std::string fitting = printable_part(text.data(), text.size(), room);
	if (fitting.empty() && fSelStart == fSelEnd)
		return;
	fText.replace(size_t(fSelStart), size_t(fSelEnd - fSelStart), fitting);
	int32 caret = fSelStart + int32(fitting.size());
	fSelStart = fSelEnd = fAnchor = caret;
	_Changed();
}

void
BTextControl::_Changed()
{
	fModified = true;
	_ScrollToCaret();
	fField->Invalidate();
}

void
BTextControl::SetText(const char* text)
{
	fText = text != nullptr ? printable_part(text, strlen(text)) : "";
	fSelStart = fSelEnd = fAnchor = int32(fText.size());
	fModified = false;
	_ScrollToCaret();
	fField->Invalidate();
}

void
BTextControl::_Copy()
{
	if (fSelStart != fSelEnd) {
		platform::backend().set_clipboard_text(
			fText.substr(size_t(fSelStart), size_t(fSelEnd - fSelStart)));
	}
}

void
BTextControl::_Paste()
{
	std::string clip = platform::backend().clipboard_text();
	std::string text = printable_part(clip.data(), clip.size());
	if (!text.empty() || fSelStart != fSelEnd)
		_Replace(text);
}

void
BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes < 1)
		return;
	fHasFocus = true;
	int32 modifiers = modifiers_of(Window());
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	if (modifiers & B_COMMAND_KEY) {
		if (numBytes != 1)
			return;
		switch (std::tolower(uchar(bytes[0]))) {
		case 'c':
			_Copy();
			break;
		case 'x':
			_Copy();
			if (fSelStart != fSelEnd && IsEnabled())
				_Replace("");
			break;
		case 'v':
			if (IsEnabled())
				_Paste();
			break;
		case 'a':
			Select(0, int32(fText.size()));
			break;
		default:
			BControl::KeyDown(bytes, numBytes);
		}
		return;
	}
	int32 caret = _Caret();
	switch (uchar(bytes[0])) {
	case B_BACKSPACE:
		if (!IsEnabled())
			return;
		if (fSelStart == fSelEnd && fSelStart > 0) {
			do
				fSelStart--;
			while (fSelStart > 0 && is_continuation(fText[size_t(fSelStart)]));
		}
		if (fSelStart != fSelEnd)
			_Replace("");
		return;
	case B_DELETE:
		if (!IsEnabled())
			return;
		if (fSelStart == fSelEnd && fSelEnd < int32(fText.size())) {
			do
				fSelEnd++;
			while (fSelEnd < int32(fText.size()) && is_continuation(fText[size_t(fSelEnd)]));
		}
		if (fSelStart != fSelEnd)
			_Replace("");
		return;
	case B_LEFT_ARROW:
		if (!shift && fSelStart != fSelEnd) {
			_SelectTo(fSelStart, false);
		} else if (caret > 0) {
			do
				caret--;
			while (caret > 0 && is_continuation(fText[size_t(caret)]));
			_SelectTo(caret, shift);
		}
		return;
	case B_RIGHT_ARROW:
		if (!shift && fSelStart != fSelEnd) {
			_SelectTo(fSelEnd, false);
		} else if (caret < int32(fText.size())) {
			do
				caret++;
			while (caret < int32(fText.size()) && is_continuation(fText[size_t(caret)]));
			_SelectTo(caret, shift);
		}
		return;
	case B_HOME:
		_SelectTo(0, shift);
		return;
	case B_END:
		_SelectTo(int32(fText.size()), shift);
		return;
	case B_ENTER:
		if (fModified && Message() != nullptr) {
			fModified = false;
			Invoke();
		}
		BControl::KeyDown(bytes, numBytes);
		return;
	default:
		break;
	}
	size_t n = printable_length(bytes, size_t(numBytes));
	if (n == 0 || n != size_t(numBytes)) {
		// Tab and the keys the field does not use.
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	if (IsEnabled())
		_Replace(std::string(bytes, n));
}

void
BTextControl::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	if (!IsFocus())
		MakeFocus(true);
	int32 clicks = 1;
	int32 modifiers = 0;
	if (BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr) {
		message->FindInt32("clicks", &clicks);
		message->FindInt32("modifiers", &modifiers);
	}
	if (clicks >= 2) {
		Select(0, int32(fText.size()));
		return;
	}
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
	_SelectTo(_OffsetAt(where.x), true);
	fSelecting = false;
}

void
BTextControl::MakeFocus(bool focus)
{
	BControl::MakeFocus(focus);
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
		if (fModified && Message() != nullptr) {
			fModified = false;
			Invoke();
		}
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
		if (IsEnabled())
			_Paste();
		break;
	case B_SELECT_ALL:
		Select(0, int32(fText.size()));
		break;
	default:
		BControl::MessageReceived(message);
	}
}

// BTextControl editing: the selection, replacing it, the clipboard and the editing keys.
#include "TextEditing.h"
#include "Utf8.h"

#include "../backend/Backend.h"

#include <AppDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace utf8 = platform::utf8;
using platform::kMaxTextBytes;

namespace {

// Edits the text and moves the selection for keys, the clipboard and the program. KeyDown chooses
// the edit; typing, erasing, cutting and pasting go through _Replace, which swaps the selected
// bytes for printable text and lets _Changed mark, scroll and redraw. SetText goes around that
// path and clears the mark. Offsets count bytes and lie on character boundaries, fSelStart is not
// above fSelEnd, and fAnchor equals one of the two, which lets _Caret() find the other.
int32
modifiers_of(BWindow* window)
{
	int32 modifiers = 0;
	if (window != nullptr && window->CurrentMessage() != nullptr)
		window->CurrentMessage()->FindInt32("modifiers", &modifiers);
	return modifiers;
}

} // namespace

void
BTextControl::GetSelection(int32* start, int32* end) const
{
	if (start != nullptr)
		*start = fSelStart;
	if (end != nullptr)
		*end = fSelEnd;
}

// Clamps the range, raising an end that lies before the start, then widens it to whole characters:
// around a single two-byte character, Select(1, 1) becomes 0 to 2. The anchor goes to the start,
// so the caret is at the end.
void
BTextControl::Select(int32 start, int32 end)
{
	int32 size = int32(fText.size());
	start = std::clamp(start, 0, size);
	end = std::clamp(end, start, size);
	while (start > 0 && utf8::is_continuation(fText[size_t(start)]))
		start--;
	while (end < size && utf8::is_continuation(fText[size_t(end)]))
		end++;
	fSelStart = fAnchor = start;
	fSelEnd = end;
	_ScrollToCaret();
	fField->Invalidate();
}

// With extend the anchor stays, so a drag may cross it: anchor 5 and caret 2 select 2 to 5. The
// caller must pass a character boundary, as the offset is only clamped here.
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
	// A drag offers what it selected once, at its release.
	if (extend && !fSelecting)
		_OfferSelection();
}

// The room is counted as if the selection were already gone: with 4090 bytes held and 10 of them
// selected, 16 may come in. An empty text just deletes the selection.
void
BTextControl::_Replace(const std::string& text)
{
	// What does not fit is cut at a character boundary.
	size_t room =
		kMaxTextBytes - std::min(kMaxTextBytes, fText.size() - size_t(fSelEnd - fSelStart));
	std::string fitting = utf8::printable_part(text.data(), text.size(), room);
	if (fitting.empty() && fSelStart == fSelEnd)
		return;
	fText.replace(size_t(fSelStart), size_t(fSelEnd - fSelStart), fitting);
	int32 caret = fSelStart + int32(fitting.size());
	// The offsets must fit the new text before _Changed runs, because it measures up to the caret.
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
	fText = text != nullptr ? utf8::printable_part(text, strlen(text), kMaxTextBytes) : "";
	fSelStart = fSelEnd = fAnchor = int32(fText.size());
	// A text set by the program is no edit by the user, so leaving the field does not invoke the
	// control for it.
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
	std::string text = utf8::printable_part(clip.data(), clip.size(), kMaxTextBytes);
	if (!text.empty() || fSelStart != fSelEnd)
		_Replace(text);
}

void
BTextControl::_OfferSelection()
{
	if (fSelStart != fSelEnd) {
		platform::backend().set_primary_text(
			fText.substr(size_t(fSelStart), size_t(fSelEnd - fSelStart)));
	}
}

void
BTextControl::_PastePrimaryAt(int32 offset)
{
	// Collapses the selection at the click, so that the paste inserts there and does not overwrite
	// what was selected.
	_SelectTo(offset, false);
	std::string primary = platform::backend().primary_text();
	std::string text = utf8::printable_part(primary.data(), primary.size(), kMaxTextBytes);
	if (!text.empty())
		_Replace(text);
}

bool
BTextControl::_CommandKey(char key)
{
	// tolower is undefined for negative values other than EOF, which a plain char can hold; hence
	// the cast.
	switch (std::tolower(uchar(key))) {
	case 'c':
		_Copy();
		return true;
	case 'x':
		_Copy();
		if (fSelStart != fSelEnd)
			_Replace("");
		return true;
	case 'v':
		_Paste();
		return true;
	case 'a':
		Select(0, int32(fText.size()));
		_OfferSelection();
		return true;
	default:
		return false;
	}
}

// Stretches a bare caret over the neighbouring character and then deletes the selection, so both
// cases share one path. At the start or end of the text step returns the same offset, and nothing
// is deleted or marked as modified.
void
BTextControl::_Erase(int direction)
{
	// Without a selection, the character before the caret (Backspace) or after it (Delete).
	if (fSelStart == fSelEnd && direction < 0)
		fSelStart = int32(utf8::step(fText, size_t(fSelStart), -1));
	else if (fSelStart == fSelEnd)
		fSelEnd = int32(utf8::step(fText, size_t(fSelEnd), 1));
	if (fSelStart != fSelEnd)
		_Replace("");
}

void
BTextControl::_MoveCaret(int direction, bool extend)
{
	// An arrow without Shift ends a selection at the side it points to.
	if (!extend && fSelStart != fSelEnd) {
		_SelectTo(direction < 0 ? fSelStart : fSelEnd, false);
		return;
	}
	int32 caret = _Caret();
	int32 next = int32(utf8::step(fText, size_t(caret), direction));
	if (next != caret)
		_SelectTo(next, extend);
}

void
BTextControl::_InvokeIfModified()
{
	if (fModified && Message() != nullptr) {
		// Cleared before Invoke, so that coming back here during that call does not invoke twice.
		// Without a message the mark stays set.
		fModified = false;
		Invoke();
	}
}

// Takes exactly one printable character. printable_length looks at the first sequence only, so two
// characters at once, or a control character such as Tab, give false and KeyDown passes them on.
bool
BTextControl::_Type(const char* bytes, int32 numBytes)
{
	size_t n = utf8::printable_length(bytes, size_t(numBytes));
	if (n == 0 || n != size_t(numBytes))
		return false;
	_Replace(std::string(bytes, n));
	return true;
}

void
BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes < 1)
		return;
	// A key press shows that the field has the focus, even if MakeFocus did not record it. Without
	// the mark, MakeFocus(false) would not invoke for what is typed now.
	fHasFocus = true;
	int32 modifiers = modifiers_of(Window());
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	if (modifiers & B_COMMAND_KEY) {
		if (numBytes == 1 && !_CommandKey(bytes[0]))
			BControl::KeyDown(bytes, numBytes);
		return;
	}
	switch (uchar(bytes[0])) {
	case B_BACKSPACE:
		_Erase(-1);
		return;
	case B_DELETE:
		_Erase(1);
		return;
	case B_LEFT_ARROW:
		_MoveCaret(-1, shift);
		return;
	case B_RIGHT_ARROW:
		_MoveCaret(1, shift);
		return;
	case B_HOME:
		_SelectTo(0, shift);
		return;
	case B_END:
		_SelectTo(int32(fText.size()), shift);
		return;
	case B_ENTER:
		_InvokeIfModified();
		BControl::KeyDown(bytes, numBytes);
		return;
	default:
		break;
	}
	// Tab and the keys the field does not use go on to the window.
	if (!_Type(bytes, numBytes))
		BControl::KeyDown(bytes, numBytes);
}

// BTextControl: a label and a one-line editable text field.
#pragma once

#include <Control.h>

#include <string>

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
				 BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
				 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void MessageReceived(BMessage* message) override;

	const char* Text() const { return fText.c_str(); }
	void SetText(const char* text);
	// The selection as byte offsets; start == end is the caret.
	void GetSelection(int32* start, int32* end) const;
	void Select(int32 start, int32 end);

private:
	class Field;
	friend class Field;

	BRect _FieldFrame() const;
	void _DrawField(BView* field);
	// The byte offset nearest to x in the control's coordinates.
	int32 _OffsetAt(float x) const;
	float _TextX(int32 offset) const;
	int32 _Caret() const { return fAnchor == fSelStart ? fSelEnd : fSelStart; }
	void _SelectTo(int32 caret, bool extend);
	void _Replace(const std::string& text);
	void _Changed();
	void _ScrollToCaret();
	void _Copy();
	void _Paste();
	// The X convention: what the player selects is offered as the PRIMARY selection, and a
	// middle click pastes it at the click.
	void _OfferSelection();
	void _PastePrimaryAt(int32 offset);
	// The editing keys: each does one edit of the field.
	bool _CommandKey(char key); // false for a key the field does not take
	void _Erase(int direction);
	void _MoveCaret(int direction, bool extend);
	bool _Type(const char* bytes, int32 numBytes); // false for what cannot be typed
	void _InvokeIfModified();

	std::string fText;
	int32 fSelStart = 0;
	int32 fSelEnd = 0;
	int32 fAnchor = 0;
	bool fSelecting = false;
	BView* fField = nullptr; // the child that shows the text, clipped to the frame
	float fScroll = 0;
	bool fModified = false;
	bool fHasFocus = false;
};

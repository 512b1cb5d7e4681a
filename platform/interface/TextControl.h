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
	void SetDivider(float position);
	float Divider() const { return fDivider; }
	// The selection as byte offsets; start == end is the caret.
	void GetSelection(int32* start, int32* end) const;
	void Select(int32 start, int32 end);

private:
	std::string fText;
	float fDivider = -1;
	int32 fSelStart = 0;
	int32 fSelEnd = 0;
	int32 fAnchor = 0;
	bool fSelecting = false;
};

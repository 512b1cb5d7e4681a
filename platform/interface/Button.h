// BButton: a push button with a label.
#pragma once

#include <Control.h>

// Adds drawing and event routing to BControl and holds no state of its own: the mouse hooks feed
// the press tracking there, and a release inside, Space or Enter calls Invoke().
class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
			uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
			uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;

	bool IsDefault() const;
};

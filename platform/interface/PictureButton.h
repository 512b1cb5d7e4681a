// BPictureButton: a button drawn with pictures, one while released and one while pressed.
#pragma once

#include <Control.h>

class BPicture;

enum {
	B_ONE_STATE_BUTTON,
	B_TWO_STATE_BUTTON,
};

class BPictureButton : public BControl {
public:
	// The button does not take ownership of the pictures.
	BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on, BMessage* message,
				   uint32 behavior = B_ONE_STATE_BUTTON,
				   uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
				   uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BPictureButton();

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;

	// Replaces the picture shown while the button is released; it is drawn again.
	void SetEnabledOff(BPicture* picture);
	BPicture* EnabledOff() const { return fOff; }
	BPicture* EnabledOn() const { return fOn; }

private:
	BPicture* fOff;
	BPicture* fOn;
	uint32 fBehavior;
};

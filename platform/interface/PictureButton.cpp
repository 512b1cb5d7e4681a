// BPictureButton: shows its released picture at rest and its pressed one while held inside.
#include <Picture.h>
#include <PictureButton.h>

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
							   BMessage* message, uint32 behavior, uint32 resizingMode,
							   uint32 flags)
	: BControl(frame, name, "", message, resizingMode, flags), fOff(off), fOn(on),
	  fBehavior(behavior)
{
	// The pictures cover the button: no erase first, so a change of face never flickers.
	SetViewColor(B_TRANSPARENT_32_BIT);
}

BPictureButton::~BPictureButton() = default;

void
BPictureButton::Draw(BRect /*updateRect*/)
{
	bool on = _IsPressed() || (fBehavior == B_TWO_STATE_BUTTON && Value() == B_CONTROL_ON);
	BPicture* picture = on && fOn != nullptr ? fOn : fOff;
	if (picture != nullptr)
		DrawPicture(picture, B_ORIGIN);
}

void
BPictureButton::MouseDown(BPoint /*where*/)
{
	_BeginPress();
}

void
BPictureButton::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
	_FollowPress(where);
}

void
BPictureButton::MouseUp(BPoint where)
{
	bool inside = _EndPress(where);
	if (!inside)
		return;
	if (fBehavior == B_TWO_STATE_BUTTON)
		SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
	Invoke();
}

void
BPictureButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (fBehavior == B_TWO_STATE_BUTTON)
			SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BPictureButton::SetEnabledOff(BPicture* picture)
{
	fOff = picture;
	Invalidate();
}

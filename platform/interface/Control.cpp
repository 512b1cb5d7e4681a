// BControl: label, message, value and the press shared by the controls.
#include <Control.h>
#include <Message.h>
#include <Window.h>

// A null label is stored as an empty string, so Label() never returns null. A null message is
// allowed; Invoke() then fails unless it is given one.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
				   uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags), fLabel(label != nullptr ? label : ""),
	  fMessage(message)
{
}

BControl::~BControl() = default;

void
BControl::AttachedToWindow()
{
	// A control that draws every pixel itself keeps its transparent view colour.
	if (Parent() == nullptr || ViewColor() == B_TRANSPARENT_32_BIT)
		return;
	rgb_color background = Parent()->ViewColor();
	if (background == B_TRANSPARENT_32_BIT)
		return;
	SetViewColor(background);
}

void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

status_t
BControl::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fMessage.get();
	if (message == nullptr || Window() == nullptr)
		return B_BAD_VALUE;
	return Window()->PostMessage(message);
}

void
BControl::_BeginPress()
{
	fTracking = true;
	fPressed = true;
	Invalidate();
}

void
BControl::_FollowPress(BPoint where)
{
	if (!fTracking)
		return;
	bool inside = Bounds().Contains(where);
	// Repaints only when the pointer crosses the edge, not on each move.
	if (inside != fPressed) {
		fPressed = inside;
		Invalidate();
	}
}

bool
BControl::_EndPress(BPoint where)
{
	// A release with no press begun here counts as outside, so it cannot invoke the control.
	if (!fTracking)
		return false;
	fTracking = false;
	if (fPressed) {
		fPressed = false;
		Invalidate();
	}
	// Tests the release point itself, because fPressed only reflects the last move that was seen.
	return Bounds().Contains(where);
}

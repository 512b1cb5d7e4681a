// BView input: the default key handling (Tab, Enter), keyboard focus and the pointer's state;
// the vibration that answers a touch.
#include "WindowImpl.h"

#include "../backend/Backend.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>

using platform::WindowImpl;

void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fWindow == nullptr || numBytes < 1)
		return;
	WindowImpl* impl = WindowImpl::of(fWindow);
	// Stays 0 when no message is being handled, and Tab then moves forward.
	int32 modifiers = 0;
	if (BMessage* message = fWindow->CurrentMessage())
		message->FindInt32("modifiers", &modifiers);
	if (bytes[0] == B_TAB)
		impl->focus_next((modifiers & B_SHIFT_KEY) != 0);
	else if (bytes[0] == B_ENTER && impl->defaultButton != nullptr)
		impl->defaultButton->Invoke();
}

void
BView::MakeFocus(bool focus)
{
	if (fWindow == nullptr)
		return;
	WindowImpl* impl = WindowImpl::of(fWindow);
	if (focus)
		impl->set_focus(this);
	else if (impl->focus() == this)
		impl->set_focus(nullptr);
}

bool
BView::IsFocus() const
{
	return fWindow != nullptr && WindowImpl::of(fWindow)->focus() == this;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkQueue)
{
	BPoint where;
	uint32 state = 0;
	// The state is taken even if the caller passes null for both results, so the call still uses
	// up what it reads.
	if (fWindow != nullptr)
		WindowImpl::of(fWindow)->take_pointer_state(&where, &state, checkQueue);
	if (location != nullptr)
		*location = ConvertFromWindow(where);
	if (buttons != nullptr)
		*buttons = state;
}

void
vibrate(bigtime_t duration)
{
	// Microseconds in, milliseconds out. The cap of ten seconds comes before the narrowing to int,
	// and anything below 1000 becomes 0.
	if (duration > 0)
		platform::backend().vibrate(int(std::min<bigtime_t>(duration, 10000000) / 1000));
}

// The desktop backend's touches: one finger at a time acts as the left button, its press marked
// as a finger's (the view reads a tap and a held press its own way); the other fingers, and a
// touch while a mouse button is held, are passed by.
#include "DesktopBackend.h"

#include <InputCodes.h>

namespace platform::desktop {

void
DesktopBackend::touch(const Input& input)
{
	bool start = input.kind == Input::TouchStart;
	if (start && fTouch < 0 && fButtons == 0)
		fTouch = input.touch;
	if (fTouch < 0 || input.touch != fTouch)
		return;
	if (input.kind == Input::TouchCancel) {
		cancel_press();
		return;
	}
	Input as = input;
	as.kind = start                           ? Input::PointerDown
			  : input.kind == Input::TouchEnd ? Input::PointerUp
											  : Input::PointerMove;
	as.buttons = input.kind == Input::TouchEnd ? 0 : uint32_t(B_PRIMARY_MOUSE_BUTTON);
	as.clicks = 1;
	if (input.kind == Input::TouchEnd)
		fTouch = -1;
	pointer(as, true);
}

} // namespace platform::desktop

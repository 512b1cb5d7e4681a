// The desktop backend's input: the page's pointer, wheel and keys to the window they belong to;
// a window raised and focused by a press, dragged by its title, closed by its close box, and
// a modal window keeping every input from the windows behind it.
#include "DesktopBackend.h"
#include "Inbox.h"
#include "PeerUse.h"

#include <InputCodes.h>

#include <algorithm>

namespace platform::desktop {

namespace {

constexpr int kArrowStep = 16;

// What the page sends is taken as it comes, but never past what the desktop can hold: a
// position far off the desktop stays far off, a key's text ends within its bytes, and only the
// three buttons count.
Input
sane(Input input)
{
	constexpr int kFar = 1 << 20;
	constexpr int kScrollMost = 1 << 24;
	input.x = std::clamp(input.x, -kFar, kFar);
	input.y = std::clamp(input.y, -kFar, kFar);
	input.dx = std::clamp(input.dx, -kScrollMost, kScrollMost);
	input.dy = std::clamp(input.dy, -kScrollMost, kScrollMost);
	input.buttons &= B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON;
	input.clicks = std::max(1, input.clicks);
	input.bytes[sizeof(input.bytes) - 1] = '\0';
	return input;
}

// Rounded towards the top-left, also left of the desktop's origin.
int
unscale(int device, int scale)
{
	return device >= 0 ? device / scale : -((-device + scale - 1) / scale);
}

} // namespace

bool
DesktopBackend::handle_inputs()
{
	std::vector<Input> inputs;
	{
		std::lock_guard<std::mutex> lock(inbox().mutex);
		inputs.swap(inbox().inputs);
	}
	for (const Input& input : inputs)
		handle(sane(input));
	return !inputs.empty();
}

void
DesktopBackend::handle(const Input& input)
{
	switch (input.kind) {
	case Input::PointerMove:
	case Input::PointerDown:
	case Input::PointerUp:
		pointer(input);
		break;
	case Input::Wheel:
		wheel(input);
		break;
	case Input::Key:
		key(input);
		break;
	case Input::TouchStart:
	case Input::TouchMove:
	case Input::TouchEnd:
	case Input::TouchCancel:
		touch(input);
		break;
	case Input::Resize:
		cancel_press();
		resize_desktop(input.width, input.height, input.scale);
		refit_all();
		break;
	case Input::Visibility:
		fVisible = input.on;
		if (!input.on)
			cancel_press();
		damage({0, 0, fDeskW - 1, fDeskH - 1});
		break;
	case Input::Focus:
		page_focus(input.on);
		break;
	}
}

// The visible window whose frame holds the point, the front one first.
DesktopBackend::Placed*
DesktopBackend::window_at(int x, int y)
{
	for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
		if ((*it)->visible && (*it)->outer().contains(x, y))
			return it->get();
	}
	return nullptr;
}

// From a press to its last release every pointer event belongs to the window that got the
// press, as a display server grabs the pointer for it.
void
DesktopBackend::pointer(const Input& input, bool touch)
{
	int x = unscale(input.x, fScale.load()), y = unscale(input.y, fScale.load());
	bool pressing = fButtons != 0;
	fButtons = input.buttons;
	if (input.kind == Input::PointerDown && !pressing) {
		fTouchPress = touch;
		fPressed = window_at(x, y);
		fDragging = fOnClose = false;
		if (fPressed == nullptr)
			return;
		if (Placed* modal = blocker(*fPressed)) {
			// A press on a window that waits for its alert brings the alert forward.
			fPressed = nullptr;
			raise(*modal);
			activate(modal);
			return;
		}
		raise(*fPressed);
		activate(fPressed);
		if (!fPressed->content().contains(x, y)) {
			title_press(*fPressed, x, y);
			return;
		}
	}
	Placed* target = fPressed;
	if (!pressing && input.kind != Input::PointerDown) {
		// No button held: the window under the pointer, where its content is.
		target = window_at(x, y);
		if (target != nullptr && (!target->content().contains(x, y) || blocked(*target)))
			target = nullptr;
	}
	if (target == nullptr)
		return;
	if (target == fPressed && (fDragging || fOnClose)) {
		if (fDragging && input.kind == Input::PointerMove)
			place(*target, x - fGrabX, y - fGrabY);
		if (fOnClose && input.kind == Input::PointerUp && input.buttons == 0 &&
			target->close_box().contains(x, y)) {
			PeerUse peer(*this, target->record);
			if (peer)
				peer->deliver_close_request();
		}
	} else {
		pointer_to(*target, input, x, y, target == fPressed ? fTouchPress : touch);
	}
	if (input.buttons == 0)
		fPressed = nullptr;
}

void
DesktopBackend::title_press(Placed& w, int x, int y)
{
	fOnClose = w.close_box().contains(x, y);
	fDragging = !fOnClose;
	fGrabX = x - w.x;
	fGrabY = y - w.y;
}

// The event at desktop point (x, y), in the window's own coordinates.
void
DesktopBackend::pointer_to(Placed& w, const Input& input, int x, int y, bool touch)
{
	PeerUse peer(*this, w.record);
	if (!peer)
		return;
	int wx, wy;
	peer->surface_to_window(x - w.x, y - w.y, &wx, &wy);
	PointerEvent::Kind kind = input.kind == Input::PointerDown ? PointerEvent::Down
							  : input.kind == Input::PointerUp ? PointerEvent::Up
															   : PointerEvent::Moved;
	PointerEvent event{kind, wx, wy, fButtons, input.modifiers, input.clicks};
	event.touch = touch;
	peer->deliver_pointer(event);
}

// A press that will never see its release (the page hidden, a touch taken back by the
// browser) ends outside every cell and control, so that it does nothing.
void
DesktopBackend::cancel_press()
{
	Placed* pressed = fPressed;
	bool inContent = !fDragging && !fOnClose;
	bool touch = fTouchPress;
	fButtons = 0;
	fPressed = nullptr;
	fDragging = fOnClose = false;
	fTouch = -1;
	fTouchPress = false;
	if (pressed == nullptr || !inContent)
		return;
	PeerUse peer(*this, pressed->record);
	PointerEvent event{PointerEvent::Up, -1, -1, 0, 0, 0};
	event.touch = touch;
	if (peer)
		peer->deliver_pointer(event);
}

void
DesktopBackend::wheel(const Input& input)
{
	int x = unscale(input.x, fScale.load()), y = unscale(input.y, fScale.load());
	Placed* w = window_at(x, y);
	if (w == nullptr || blocked(*w))
		return;
	int dx = input.dx, dy = input.dy;
	// Shift turns a vertical wheel sideways.
	if ((input.modifiers & B_SHIFT_KEY) && dx == 0)
		std::swap(dx, dy);
	if (dx == 0 && dy == 0)
		return;
	PeerUse peer(*this, w->record);
	if (peer)
		peer->scroll_by(dx, dy);
}

void
DesktopBackend::key(const Input& input)
{
	if (fActive == nullptr || !fActive->visible)
		return;
	PeerUse peer(*this, fActive->record);
	if (!peer || scroll_key(*fActive, *peer, input))
		return;
	peer->deliver_key_down(input.bytes, input.modifiers, input.rawKey);
}

bool
DesktopBackend::scroll_key(Placed& w, WindowPeer& peer, const Input& input)
{
	if ((input.modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) || input.bytes[1] != '\0')
		return false;
	int maxX = peer.content_width() - w.width;
	int maxY = peer.content_height() - w.height;
	if (maxX <= 0 && maxY <= 0)
		return false;
	bool shift = input.modifiers & B_SHIFT_KEY;
	int pageX = std::max(kArrowStep, w.width - kArrowStep);
	int pageY = std::max(kArrowStep, w.height - kArrowStep);
	switch (input.bytes[0]) {
	case B_LEFT_ARROW:
	case B_RIGHT_ARROW:
	case B_UP_ARROW:
	case B_DOWN_ARROW: {
		if (shift)
			return false;
		char k = input.bytes[0];
		peer.scroll_by(k == B_LEFT_ARROW    ? -kArrowStep
					   : k == B_RIGHT_ARROW ? kArrowStep
											: 0,
					   k == B_UP_ARROW     ? -kArrowStep
					   : k == B_DOWN_ARROW ? kArrowStep
										   : 0);
		return true;
	}
	case B_PAGE_UP:
	case B_PAGE_DOWN: {
		int step = input.bytes[0] == B_PAGE_UP ? -1 : 1;
		if (shift)
			peer.scroll_by(step * pageX, 0);
		else
			peer.scroll_by(0, step * pageY);
		return true;
	}
	case B_HOME:
	case B_END: {
		bool end = input.bytes[0] == B_END;
		if (shift)
			peer.scroll_to(end ? std::max(0, maxX) : 0, WindowPeer::kKeepAxis);
		else
			peer.scroll_to(WindowPeer::kKeepAxis, end ? std::max(0, maxY) : 0);
		return true;
	}
	default:
		return false;
	}
}

// The page got or lost the keyboard: the front window is told, as a window manager tells a
// window that loses the focus to another program.
void
DesktopBackend::page_focus(bool on)
{
	if (on == fPageFocused)
		return;
	fPageFocused = on;
	if (fActive == nullptr)
		return;
	damage(fActive->title_bar());
	PeerUse peer(*this, fActive->record);
	if (peer)
		peer->deliver_activated(on);
}

} // namespace platform::desktop

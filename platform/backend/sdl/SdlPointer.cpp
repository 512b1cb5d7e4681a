// The SDL backend's pointer: presses, releases and moves to their windows, the button mask
// kept true to the X server's even when SDL loses a release, and the wheel's scrolling.
#include "SdlBackend.h"
#include "SdlInput.h"

#include <algorithm>

namespace platform::sdl {

namespace {

// How often the mask is compared with the server's while a button is held. A release
// missing at two checks in a row, with no button event between them, was lost: one check
// alone could race a release that is still on its way through SDL's queue.
constexpr auto kReconcileEvery = std::chrono::milliseconds(20);

constexpr int kWheelStep = 48; // three cells of the board per notch

constexpr int kDoubleClickRadius = 32; // SDL's own, where its hint does not set one

} // namespace

// SDL's position of a button event is that of the last move it saw: where the window system
// sends moves only with a button held, the driver's own report of the event is taken, and
// the clicks are counted anew from it as SDL would (SDL counted them from the old position).
void
SdlBackend::handle_button(const SDL_MouseButtonEvent& event)
{
	if (button_bit(event.button) == 0)
		return;
	bool down = event.type == SDL_MOUSEBUTTONDOWN;
	SDL_MouseButtonEvent at = event;
	SDL_Window* reported = nullptr;
	if (driver().buttonReport == nullptr ||
		!driver().buttonReport(event.button, down, &reported, &at.x, &at.y)) {
		button(event);
		return;
	}
	at.windowID = SDL_GetWindowID(reported);
	if (down) {
		const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS);
		int radius = hint != nullptr ? SDL_atoi(hint) : kDoubleClickRadius;
		int clicks = fPointer.count_click(at.windowID, at.x, at.y, event.clicks, radius);
		at.clicks = Uint8(std::min(clicks, 255));
	}
	button(at);
}

void
SdlBackend::button(const SDL_MouseButtonEvent& event)
{
	uint32_t bit = button_bit(event.button);
	bool down = event.type == SDL_MOUSEBUTTONDOWN;
	// A release that SDL lost leaves the button held in SDL's own state, so SDL swallows
	// the next press of it and reports only its release: the press comes first here.
	if (!down && (fPointer.sdlStale & bit)) {
		fPointer.sdlStale &= ~bit;
		if (!(fPointer.buttons & bit)) {
			SDL_MouseButtonEvent press = event;
			press.type = SDL_MOUSEBUTTONDOWN;
			press.clicks = 1;
			button(press);
		}
	}
	// As the X server's own grab does, every button event from a press to its last release
	// belongs to the window that got the press: SDL reports one by the window it has the
	// pointer's focus in, which may be another window shown under the pointer meanwhile (a
	// dialog) or none. That window's press would otherwise never end.
	bool during = fPointer.buttons != 0 && window_by_id(fPointer.pressWindow) != nullptr;
	if (down && !during && event.windowID != 0)
		fPointer.pressWindow = event.windowID;
	if (down)
		fPointer.buttons |= bit;
	else
		fPointer.buttons &= ~bit;
	fPointer.lostButtons = 0;
	fPointer.reconcileAt = driver().globalPointer && fPointer.holding()
							   ? Clock::now() + kReconcileEvery
							   : Clock::time_point::max();

	SdlWindow* e = during || !down ? window_by_id(fPointer.pressWindow) : nullptr;
	if (e == nullptr)
		e = window_by_id(event.windowID);
	if (e == nullptr)
		return;
	if (down)
		follow_origin(*e);
	PeerUse peer(fRegistry, e->record);
	if (!peer)
		return;
	int x, y;
	event_in(*e, *peer, event.x, event.y, &x, &y);
	if (e->id != event.windowID && driver().globalPointer)
		pointer_in(*e, *peer, &x, &y);
	uint32_t modifiers = kit_modifiers(SDL_GetModState());
	if (down)
		peer->deliver_mouse_down(x, y, fPointer.buttons, modifiers, event.clicks);
	else
		peer->deliver_mouse_up(x, y, fPointer.buttons, modifiers);
}

// An event's position (SDL window units) in the entry's window coordinates.
void
SdlBackend::event_in(const SdlWindow& e, WindowPeer& peer, int sx, int sy, int* x, int* y)
{
	int scale = e.scale;
	peer.surface_to_window(unscale((sx - e.contentX) * e.density, scale),
						   unscale((sy - e.contentY) * e.density, scale), x, y);
}

// The pointer's position in the entry's window coordinates, from the server.
void
SdlBackend::pointer_in(const SdlWindow& e, WindowPeer& peer, int* x, int* y)
{
	int px = 0, py = 0;
	if (driver().pointerIn == nullptr || !driver().pointerIn(e.window, &px, &py)) {
		int gx = 0, gy = 0, wx = 0, wy = 0;
		SDL_GetGlobalMouseState(&gx, &gy);
		SDL_GetWindowPosition(e.window, &wx, &wy);
		px = gx - wx;
		py = gy - wy;
	}
	int scale = e.scale;
	peer.surface_to_window(unscale(px - e.contentX * e.density, scale),
						   unscale(py - e.contentY * e.density, scale), x, y);
}

// SDL delivers no release at all for a right or middle press dragged out of the window,
// back in and out again, released outside (SDL 2.26 without mouse capture): the mask
// would keep the button for ever and a press that the window follows would never end.
// And SDL, still holding the button itself, swallows its next press: that press is read
// from the server too.
void
SdlBackend::reconcile_buttons()
{
	fPointer.reconcileAt = Clock::time_point::max();
	if (!fPointer.holding() || !driver().globalPointer)
		return;
	Uint32 server = SDL_GetGlobalMouseState(nullptr, nullptr);
	uint32_t held = 0;
	for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
		if (server & SDL_BUTTON(button))
			held |= button_bit(button);
	}
	PointerTracking::Missed missed = fPointer.compare(held);
	if (missed.lost != 0)
		deliver_from_server(fPointer.pressWindow, false);
	if (missed.swallowed != 0) {
		SDL_Window* under = SDL_GetMouseFocus();
		Uint32 id = under != nullptr ? SDL_GetWindowID(under) : 0;
		if (id != 0) {
			if (fPointer.buttons == 0)
				fPointer.pressWindow = id;
			fPointer.buttons |= missed.swallowed;
			deliver_from_server(id, true);
		}
	}
	if (fPointer.holding())
		fPointer.reconcileAt = Clock::now() + kReconcileEvery;
}

// A press or release that SDL never reported, where the server has the pointer now.
void
SdlBackend::deliver_from_server(Uint32 windowID, bool down)
{
	SdlWindow* e = window_by_id(windowID);
	if (e == nullptr)
		return;
	PeerUse peer(fRegistry, e->record);
	if (!peer)
		return;
	int x = 0, y = 0;
	pointer_in(*e, *peer, &x, &y);
	uint32_t modifiers = kit_modifiers(SDL_GetModState());
	if (down)
		peer->deliver_mouse_down(x, y, fPointer.buttons, modifiers, 1);
	else
		peer->deliver_mouse_up(x, y, fPointer.buttons, modifiers);
}

// The pointer left or entered a window while a button is held: the moment a lost release
// shows, so look at once rather than at the next check.
void
SdlBackend::pointer_crossed()
{
	if (fPointer.buttons != 0 && driver().globalPointer)
		fPointer.reconcileAt = Clock::now();
}

// Every move is asked of the window system only while a window follows moves with no button
// held: a pointer crossing an idle board then costs nothing at all.
void
SdlBackend::select_moves(bool every)
{
	if (every == fPointer.everyMove || driver().selectMoves == nullptr)
		return;
	fPointer.everyMove = every;
	for (const auto& [id, e] : fById)
		driver().selectMoves(e->window, every);
}

// Consecutive moves in one batch become one; order with presses is kept.
void
SdlBackend::motion(const SDL_MouseMotionEvent& event)
{
	if (fPointer.motionPending && fPointer.motionWindow != event.windowID)
		flush_motion();
	fPointer.motionPending = true;
	fPointer.motionWindow = event.windowID;
	fPointer.motionX = event.x;
	fPointer.motionY = event.y;
}

void
SdlBackend::flush_motion()
{
	if (!fPointer.motionPending)
		return;
	fPointer.motionPending = false;
	SdlWindow* e = window_by_id(fPointer.motionWindow);
	if (e == nullptr)
		return;
	PeerUse peer(fRegistry, e->record);
	if (!peer)
		return;
	int x, y;
	event_in(*e, *peer, fPointer.motionX, fPointer.motionY, &x, &y);
	peer->deliver_mouse_moved(x, y, fPointer.buttons);
}

void
SdlBackend::handle_wheel(const SDL_MouseWheelEvent& event)
{
	SdlWindow* e = window_by_id(event.windowID);
	if (e == nullptr)
		return;
	int sideways = event.x, down = -event.y;
	if (event.direction == SDL_MOUSEWHEEL_FLIPPED) {
		sideways = -sideways;
		down = -down;
	}
	if ((SDL_GetModState() & KMOD_SHIFT) && sideways == 0) {
		sideways = down;
		down = 0;
	}
	if (sideways == 0 && down == 0)
		return;
	// The window clamps and carries out each request in order, from where its viewport is by
	// then: a notch is never lost, however far the window thread is behind.
	PeerUse peer(fRegistry, e->record);
	if (peer)
		peer->scroll_by(sideways * kWheelStep, down * kWheelStep);
}

// x or y may be WindowPeer::kKeepAxis.
void
SdlBackend::scroll_to(SdlWindow& e, WindowPeer& peer, int x, int y)
{
	int maxX = std::max(0, peer.content_width() - e.width);
	int maxY = std::max(0, peer.content_height() - e.height);
	if (x != WindowPeer::kKeepAxis)
		x = std::clamp(x, 0, maxX);
	if (y != WindowPeer::kKeepAxis)
		y = std::clamp(y, 0, maxY);
	peer.scroll_to(x, y);
}

} // namespace platform::sdl

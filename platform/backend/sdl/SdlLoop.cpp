// The SDL backend's main-thread loop: requests carried out, frames presented, events waited
// for and handed to the part that handles them.
#include "SdlBackend.h"

#include <algorithm>

namespace platform::sdl {

void
SdlBackend::pump(int64_t timeoutUs)
{
	if (!fWaker.up())
		return;
	// Beyond a day counts as forever, so the deadline's arithmetic cannot overflow.
	constexpr int64_t kDayUs = 86400LL * 1000000;
	Clock::time_point deadline = timeoutUs < 0 || timeoutUs > kDayUs
									 ? Clock::time_point::max()
									 : Clock::now() + std::chrono::microseconds(timeoutUs);
	for (;;) {
		apply_requests();
		present_due();
		if (Clock::now() >= fPointer.reconcileAt) {
			reconcile_buttons();
			follow_popup_drag();
		}
		Clock::time_point until = std::min({deadline, next_present(), fPointer.reconcileAt});
		int waitMs = -1;
		if (until != Clock::time_point::max()) {
			auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
			waitMs = int(std::clamp<int64_t>(left.count(), 0, 1000000));
		}
		SDL_Event event;
		bool got = waitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, waitMs);
		bool back = false;
		if (got) {
			do
				back |= handle(event);
			while (SDL_PollEvent(&event));
			flush_motion();
			flush_key();
		}
		if (fDesktop.changed)
			refresh_desktop();
		if (back) {
			apply_requests();
			present_due();
			return;
		}
		if (Clock::now() >= deadline)
			return;
	}
}

bool
SdlBackend::handle(const SDL_Event& event)
{
	if (event.type == SDL_MOUSEMOTION) {
		motion(event.motion);
		return true;
	}
	flush_motion();
	if (event.type != SDL_TEXTINPUT)
		flush_key();
	if (event.type == fWaker.type()) {
		if (event.user.code != Waker::kWake)
			return false;
		fWaker.taken(Waker::kWake);
		return true;
	}
	switch (event.type) {
	case SDL_WINDOWEVENT:
		handle_window_event(event.window);
		return true;
	case SDL_CLIPBOARDUPDATE:
		refresh_clipboard();
		return false;
	case SDL_SYSWMEVENT: // only those that change the usable area or a frame get here
	case SDL_DISPLAYEVENT:
		fDesktop.changed = true;
		return false;
	default:
		return handle_input(event);
	}
}

bool
SdlBackend::handle_input(const SDL_Event& event)
{
	switch (event.type) {
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		handle_button(event.button);
		return true;
	case SDL_MOUSEWHEEL:
		handle_wheel(event.wheel);
		return true;
	case SDL_KEYDOWN:
		handle_key(event.key);
		return true;
	case SDL_TEXTINPUT:
		handle_text(event.text);
		return true;
	default:
		return false;
	}
}

} // namespace platform::sdl

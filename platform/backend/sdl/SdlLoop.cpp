// The SDL backend's main-thread loop: requests carried out, frames presented, events waited
// for and handed to the part that handles them.
#include "SdlBackend.h"

#include <poll.h>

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
		bool back = fWaker.fd() >= 0 ? wait_on_fds(waitMs) : wait_on_sdl(waitMs);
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

// SDL's own wait: the wakes are SDL events too.
bool
SdlBackend::wait_on_sdl(int waitMs)
{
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
	return back;
}

// The wakes' eventfd polled beside the window system's connection: a wake is one write and
// one read, and SDL reads the connection only when it has something, since each of its
// turns costs a dozen system calls and more. Nothing is missed: what SDL queued already
// (from its own calls) or the connection's library read already (in a reply's wait) is
// taken before any wait, and a wake after the look still finds the fd written.
bool
SdlBackend::wait_on_fds(int waitMs)
{
	const Driver& d = driver();
	int connection = d.eventFd != nullptr ? d.eventFd() : -1;
	bool events = SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) ||
				  SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT) ||
				  (d.eventsRead != nullptr && d.eventsRead());
	bool back = false;
	if (!events) {
		pollfd fds[2] = {{fWaker.fd(), POLLIN, 0}, {connection, POLLIN, 0}};
		int ready = poll(fds, connection >= 0 ? 2 : 1, waitMs);
		// Where the connection is not known yet (no window made), SDL looks after every
		// wait; a signal's interruption lets it look too.
		events = ready < 0 || connection < 0 || fds[1].revents != 0;
		if (ready > 0 && fds[0].revents != 0)
			back = fWaker.drain();
	}
	if (!events)
		return back;
	SDL_Event event;
	bool got = false;
	while (SDL_PollEvent(&event)) {
		back |= handle(event);
		got = true;
	}
	if (got) {
		flush_motion();
		flush_key();
	}
	return back;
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

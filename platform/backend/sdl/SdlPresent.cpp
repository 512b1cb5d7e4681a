// The SDL backend's presenting: what changed in a window's surface, onto the screen through
// the window's canvas, at most once a display frame.
#include "SdlBackend.h"

#include <algorithm>

namespace platform::sdl {

// Copies what changed from the window's surface into its canvas and shows it. Holds only
// the surface mutex while copying, never the window's lock.
void
SdlBackend::present(SdlWindow& e)
{
	// Frames are paced from their start, so copying a large part does not stretch them.
	Clock::time_point start = Clock::now();
	e.presentPending = false;
	if (e.window == nullptr || !e.visible || e.canvas == nullptr || !e.canvas->prepare())
		return;
	int scale = e.scale;
	render::pixel fill;
	{
		PeerUse peer(fRegistry, e.record);
		if (!peer)
			return;
		// Beside and below the content where the window system made the window larger.
		fill = peer->view_color();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		render::IRect damage = peer->take_damage();
		bool full = e.fullPending;
		e.fullPending = false;
		if (!e.canvas->copy(surface, damage, full, scale, fill))
			return;
		if (!damage.empty())
			e.frames++;
	}
	e.canvas->show(e, scale, fill);
	e.lastPresent = start;
}

// At most one present per window and display frame; the rest waits for the next frame.
void
SdlBackend::present_due()
{
	Clock::time_point now = Clock::now();
	for (auto& [id, window] : fById) {
		if (window->presentPending && now - window->lastPresent >= fFrame)
			present(*window);
	}
}

SdlBackend::Clock::time_point
SdlBackend::next_present() const
{
	Clock::time_point next = Clock::time_point::max();
	for (auto& [id, window] : fById) {
		if (window->presentPending)
			next = std::min(next, window->lastPresent + fFrame);
	}
	return next;
}

} // namespace platform::sdl

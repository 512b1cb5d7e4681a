// The SDL backend's presenting: what changed in a window's surface, onto the screen through
// the window's canvas, at most once a display frame; small damage by the window's own thread
// where the canvas can put from any thread.
#include "SdlBackend.h"

#include "ScaleBlocks.h"

#include <algorithm>

namespace platform::sdl {

// Copies what changed from the window's surface into its canvas and shows it. Holds the
// window's PresentShare mutex throughout, so that no window thread puts newer pixels that
// this would cover with older ones, and the surface mutex while copying; never the
// window's lock.
void
SdlBackend::present(SdlWindow& e)
{
	// Frames are paced from their start, so copying a large part does not stretch them.
	Clock::time_point start = Clock::now();
	e.presentPending = false;
	PresentShare& share = *e.share;
	std::lock_guard<std::mutex> hold(share.mutex);
	share.canvas = nullptr;
	if (e.window == nullptr || !e.visible || e.canvas == nullptr || !e.canvas->prepare())
		return;
	int scale = e.scale;
	render::pixel fill;
	render::Surface surface;
	{
		PeerUse peer(fRegistry, e.record);
		if (!peer)
			return;
		// Beside and below the content where the window system made the window larger.
		fill = peer->view_color();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		surface = peer->surface();
		render::IRect damage = peer->take_damage().unite(share.carried);
		// What a window thread put itself is copied too, and shown once more with the rest.
		render::IRect copied = damage.unite(share.stale);
		share.carried = share.stale = {};
		bool full = e.fullPending;
		e.fullPending = false;
		if (!e.canvas->copy(surface, copied, full, scale, fill)) {
			open_share(e, surface, scale);
			return;
		}
		if (!damage.empty())
			share.frames++;
	}
	e.canvas->show(e, scale, fill);
	share.last = start;
	open_share(e, surface, scale);
}

// With the share's mutex held, after a present: where the canvas can put from any thread,
// the window's thread may now present damage at this size and place itself.
void
SdlBackend::open_share(SdlWindow& e, const render::Surface& surface, int scale)
{
	PresentShare& share = *e.share;
	if (e.canvas->put_bytes() == 0 || e.fullPending || e.backdrop || surface.pixels == nullptr)
		return;
	share.canvas = e.canvas.get();
	share.width = surface.width;
	share.height = surface.height;
	share.scale = scale;
	share.contentX = e.contentX;
	share.contentY = e.contentY;
}

// With the share's mutex held: no window thread puts through the canvas until the next
// present, and none is still on its way (before the window goes).
void
SdlBackend::close_share(SdlWindow& e)
{
	e.share->canvas = nullptr;
	if (e.canvas != nullptr)
		e.canvas->settle();
}

// On a window's own thread, as it lets the window go (a clock's tick): presents what it drew
// straight from its surface where a present is due and the canvas puts from any thread, so
// that the main thread is not woken for it. False where the main thread presents it.
bool
SdlBackend::present_here(WindowPeer* peer)
{
	std::shared_ptr<PresentShare> held;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		PeerRecord* record = fRegistry.find_locked(peer, false);
		// A window about to be shown, hidden or changed waits for the main thread.
		if (record == nullptr || record->showChanged || record->changed)
			return false;
		held = record->share;
	}
	if (held == nullptr)
		return false;
	PresentShare& share = *held;
	// The main thread presenting the window now takes this damage too, or its next present.
	std::unique_lock<std::mutex> hold(share.mutex, std::try_to_lock);
	// Damage left to the main thread goes first: a present here would make it wait a frame
	// (a flood's release, then the clock's first tick, which waited for the window).
	if (!hold.owns_lock() || share.canvas == nullptr || !share.carried.empty())
		return false;
	Clock::time_point now = Clock::now();
	if (now - share.last < fFrame)
		return false;
	int scale = share.scale;
	render::IRect damage;
	{
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		if (surface.pixels == nullptr || surface.width != share.width ||
			surface.height != share.height)
			return false;
		damage = peer->take_damage().intersect(surface.bounds());
		if (damage.empty())
			return true;
		int w = damage.width() * scale, h = damage.height() * scale;
		if (size_t(w) * size_t(h) * 4 > share.canvas->put_bytes()) {
			share.carried = share.carried.unite(damage);
			return false;
		}
		share.pixels.resize(size_t(w) * size_t(h));
		scale_blocks(surface, damage, scale, share.pixels.data());
	}
	if (!share.canvas->put(share.pixels.data(), share.contentX + damage.left * scale,
						   share.contentY + damage.top * scale, damage.width() * scale,
						   damage.height() * scale)) {
		share.carried = share.carried.unite(damage);
		return false;
	}
	share.stale = share.stale.unite(damage);
	share.frames++;
	share.last = now;
	return true;
}

// At most one present per window and display frame; the rest waits for the next frame.
void
SdlBackend::present_due()
{
	Clock::time_point now = Clock::now();
	for (auto& [id, window] : fById) {
		if (window->presentPending && now - last_present(*window) >= fFrame)
			present(*window);
	}
}

SdlBackend::Clock::time_point
SdlBackend::next_present() const
{
	Clock::time_point next = Clock::time_point::max();
	for (auto& [id, window] : fById) {
		if (window->presentPending)
			next = std::min(next, last_present(*window) + fFrame);
	}
	return next;
}

SdlBackend::Clock::time_point
SdlBackend::last_present(const SdlWindow& e)
{
	std::lock_guard<std::mutex> lock(e.share->mutex);
	return e.share->last;
}

} // namespace platform::sdl

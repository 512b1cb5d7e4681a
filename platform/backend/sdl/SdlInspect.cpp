// What the test controls may ask of the SDL backend on the main thread: a turn without
// waiting, a peer's SDL window and the pixels it shows.
#include "SdlBackend.h"

namespace platform::sdl {

bool
SdlBackend::test_drain()
{
	if (!on_main_thread() || !fWaker.up())
		return false;
	bool did = fWaker.posted(Waker::kNotify);
	if (fWaker.drain())
		did = true;
	apply_requests();
	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		did = true;
		handle(event);
	}
	flush_motion();
	flush_key();
	if (fDesktop.changed)
		refresh_desktop();
	apply_requests();
	for (auto& [id, window] : fById) {
		if (window->presentPending) {
			present(*window);
			did = true;
		}
	}
	return did;
}

int
SdlBackend::test_frames(const WindowPeer* peer)
{
	SdlWindow* window = peer != nullptr ? window_of(peer) : nullptr;
	if (window == nullptr)
		return 0;
	std::lock_guard<std::mutex> lock(window->share->mutex);
	return int(window->share->frames);
}

SDL_Window*
SdlBackend::test_window(const WindowPeer* peer)
{
	SdlWindow* window = peer != nullptr ? window_of(peer) : nullptr;
	return window != nullptr ? window->window : nullptr;
}

bool
SdlBackend::test_read_presented(const WindowPeer* peer, std::vector<uint32_t>* pixels, int* width,
								int* height)
{
	SdlWindow* window = peer != nullptr ? window_of(peer) : nullptr;
	if (window == nullptr || !window->visible || window->canvas == nullptr)
		return false;
	bool stale;
	{
		std::lock_guard<std::mutex> lock(window->share->mutex);
		stale = !window->share->stale.empty();
	}
	// What a window thread put itself is on the screen, not yet in the canvas's copy.
	if (stale)
		present(*window);
	return window->canvas->read(pixels, width, height);
}

} // namespace platform::sdl

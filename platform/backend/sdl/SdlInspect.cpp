// What tests may ask of the SDL backend on the main thread: a window's SDL id and the pixels
// it shows, and its pending presents made at once.
#include "SdlBackend.h"

namespace platform::sdl {

SdlWindow*
SdlBackend::window_of(WindowPeer* peer)
{
	const PeerRecord* record;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		record = fRegistry.find_locked(peer, false);
	}
	auto it = record != nullptr ? fWindows.find(record) : fWindows.end();
	return it != fWindows.end() ? it->second.get() : nullptr;
}

Uint32
SdlBackend::window_id(WindowPeer* peer)
{
	SdlWindow* window = window_of(peer);
	return window != nullptr && window->window != nullptr ? window->id : 0;
}

bool
SdlBackend::read_presented(WindowPeer* peer, std::vector<uint32_t>* pixels, int* width, int* height)
{
	SdlWindow* window = window_of(peer);
	if (window == nullptr || !window->visible || window->canvas == nullptr)
		return false;
	return window->canvas->read(pixels, width, height);
}

void
SdlBackend::present_now()
{
	for (auto& [id, window] : fById) {
		if (window->presentPending)
			present(*window);
	}
}

} // namespace platform::sdl

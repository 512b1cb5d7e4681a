// The SDL backend's hooks for the test controls, over what SdlBackend offers them: its main
// thread's turn without waiting, the SDL window of a peer, the scale.
#include "SdlTesting.h"

#include "SdlBackend.h"

namespace platform::sdl::testing {

namespace {

SdlBackend*
sdl(Backend& backend)
{
	return dynamic_cast<SdlBackend*>(&backend);
}

} // namespace

bool
drain(Backend& backend)
{
	SdlBackend* b = sdl(backend);
	return b != nullptr && b->test_drain();
}

SDL_Window*
window_of(Backend& backend, const WindowPeer* peer)
{
	SdlBackend* b = sdl(backend);
	return b != nullptr ? b->test_window(peer) : nullptr;
}

int
scale(Backend& backend)
{
	SdlBackend* b = sdl(backend);
	return b != nullptr ? b->test_scale() : 1;
}

int
frames(Backend& backend, const WindowPeer* peer)
{
	SdlBackend* b = sdl(backend);
	return b != nullptr ? b->test_frames(peer) : 0;
}

} // namespace platform::sdl::testing

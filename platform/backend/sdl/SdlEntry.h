// The SDL backend's record of one window and the guard of a peer in use (internal to sdl/).
#pragma once

#include "SdlBackend.h"

namespace platform::sdl {

struct SdlBackend::Entry {
	// Guarded by fMutex.
	WindowPeer* peer = nullptr; // null once the window is destroyed
	bool wantShown = false;
	bool showChanged = false;
	bool changed = false;
	bool damaged = false;
	bool raise = false;

	// Main thread only.
	SDL_Window* window = nullptr;
	Uint32 id = 0;
	bool visible = false;
	int width = 0; // the surface size the SDL window was made for
	int height = 0;
	int left = 0;
	int top = 0;
	std::string title;
	unsigned icon = 0;
	bool presentPending = false;
	bool fullPending = false;
	Clock::time_point lastPresent{};
	// A scroll asked for and not yet carried out by the window thread.
	int askedFromX = -1;
	int askedFromY = -1;
	int askedX = 0;
	int askedY = 0;
};

// Marks the main thread as using a peer, so that window_destroyed() waits; empty when
// the peer is already gone. Never nested.
class SdlBackend::PeerUse {
public:
	PeerUse(SdlBackend& backend, Entry& entry) : fBackend(backend)
	{
		std::lock_guard<std::mutex> lock(backend.fMutex);
		fPeer = entry.peer;
		if (fPeer != nullptr)
			backend.fBusy = fPeer;
	}
	~PeerUse()
	{
		if (fPeer == nullptr)
			return;
		{
			std::lock_guard<std::mutex> lock(fBackend.fMutex);
			fBackend.fBusy = nullptr;
		}
		fBackend.fIdle.notify_all();
	}
	PeerUse(const PeerUse&) = delete;
	PeerUse& operator=(const PeerUse&) = delete;

	explicit operator bool() const { return fPeer != nullptr; }
	WindowPeer* operator->() const { return fPeer; }
	WindowPeer& operator*() const { return *fPeer; }

private:
	SdlBackend& fBackend;
	WindowPeer* fPeer;
};

} // namespace platform::sdl

// The SDL backend's record of each platform window, shared between the threads that ask for
// changes and the main thread that carries them out, and the guard of a peer in use.
#pragma once

#include "../Backend.h"
#include "PresentShare.h"

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::sdl {

// Guarded by WindowRegistry::mutex.
struct PeerRecord {
	WindowPeer* peer = nullptr; // null once the window is destroyed
	bool wantShown = false;
	bool showChanged = false;
	bool changed = false;
	bool damaged = false;
	bool raise = false;
	bool followsMoves = false; // a view follows moves with no button held (an open menu)
	// Where the window's top-left is on the screen, in display pixels, as last placed or
	// moved; popups of the window are placed from it.
	int screenX = 0;
	int screenY = 0;
	bool onScreen = false;
	// The usable area of the display the window is on (display pixels): its popups are kept
	// on it.
	SDL_Rect display{0, 0, 1920, 1080};
	// Its window's, once made: what the window's thread may present through.
	std::shared_ptr<PresentShare> share;
};

// Other threads record what they want here; the main thread takes it at its next turn.
struct WindowRegistry {
	std::mutex mutex;
	// Guarded by mutex.
	std::vector<std::unique_ptr<PeerRecord>> records;
	WindowPeer* busy = nullptr; // the peer the main thread is calling right now
	// Signalled when busy changes.
	std::condition_variable idle;

	// With mutex held. Only `create` makes a record.
	PeerRecord* find_locked(WindowPeer* peer, bool create);
	// With mutex held: the record's peer, or null.
	WindowPeer* peer_locked(const PeerRecord* record) const;
};

// Marks the main thread as using a peer, so that window_destroyed() waits; empty when
// the peer is already gone. Never nested.
class PeerUse {
public:
	PeerUse(WindowRegistry& registry, const PeerRecord* record);
	~PeerUse();
	PeerUse(const PeerUse&) = delete;
	PeerUse& operator=(const PeerUse&) = delete;

	explicit operator bool() const { return fPeer != nullptr; }
	WindowPeer* operator->() const { return fPeer; }
	WindowPeer& operator*() const { return *fPeer; }

private:
	WindowRegistry& fRegistry;
	WindowPeer* fPeer;
};

} // namespace platform::sdl

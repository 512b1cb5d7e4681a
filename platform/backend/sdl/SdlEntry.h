// The SDL backend's record of one window, the guard of a peer in use and the lock of SDL's
// surface calls (internal to sdl/).
#pragma once

#include "SdlBackend.h"
#include "SdlWayland.h"

#include "../font/Text.h"

#include <array>

namespace platform::sdl {

// SDL calls that make, blit or free surfaces (a window's own included) hold this: text is
// rendered into SDL surfaces on window threads (see Text.h).
using SurfaceLock = std::lock_guard<std::mutex>;
inline std::mutex&
surfaces()
{
	return text::sdl_surface_mutex();
}

struct SdlBackend::Entry {
	// Guarded by fMutex.
	WindowPeer* peer = nullptr; // null once the window is destroyed
	bool wantShown = false;
	bool showChanged = false;
	bool changed = false;
	bool damaged = false;
	bool raise = false;
	// Where the window's top-left is on the screen, in display pixels, as last placed or
	// moved; popups of the window are placed from it.
	int screenX = 0;
	int screenY = 0;
	bool onScreen = false;

	// Main thread only.
	WindowPeer* popupOwner = nullptr; // a popup's owner (compared, never called)
	SDL_Window* window = nullptr;
	Uint32 id = 0;
	bool visible = false;
	int width = 0; // the surface size the SDL window was made for
	int height = 0;
	// The last sizes asked of the window system: a resize to one of them is its answer to
	// a request, not a size of its own (window pixels).
	std::array<SDL_Point, 4> asked{};
	size_t askedNext = 0;
	int density = 1; // drawable pixels per SDL window unit (Wayland's output scale)
	std::unique_ptr<WaylandCanvas> canvas; // what the window shows on Wayland
	// Where the peer's frame is, as the backend last knew or told it (window pixels).
	int left = 0;
	int top = 0;
	// The content's top-left as the window system reports it (display pixels).
	int x = 0;
	int y = 0;
	unsigned programMoves = 0;
	Frame frame; // the window manager's, once it has said
	bool framed = false;
	Uint32 owner = 0;  // the window this one belongs to (0: none, it is a main window)
	std::string title; // as the peer has it; the shown one may differ (shown_title)
	unsigned icon = 0;
	bool presentPending = false;
	bool fullPending = false;
	Clock::time_point lastPresent{};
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

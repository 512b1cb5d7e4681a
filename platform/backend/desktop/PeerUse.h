// A peer used by the desktop backend's main thread: while held, window_destroyed() waits for it
// (internal to backend/desktop).
#pragma once

#include "DesktopBackend.h"

namespace platform::desktop {

class DesktopBackend::PeerUse {
public:
	PeerUse(DesktopBackend& backend, const Record* record) : fBackend(backend)
	{
		std::lock_guard<std::mutex> lock(backend.fMutex);
		fPeer = record->peer;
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
	DesktopBackend& fBackend;
	WindowPeer* fPeer;
};

} // namespace platform::desktop

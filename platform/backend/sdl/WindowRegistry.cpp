// The SDL backend's record of each platform window, shared between threads, and the guard of
// a peer that the main thread is calling.
#include "WindowRegistry.h"

namespace platform::sdl {

PeerRecord*
WindowRegistry::find_locked(WindowPeer* peer, bool create)
{
	for (auto& record : records) {
		if (record->peer == peer)
			return record.get();
	}
	if (!create)
		return nullptr;
	records.push_back(std::make_unique<PeerRecord>());
	records.back()->peer = peer;
	return records.back().get();
}

WindowPeer*
WindowRegistry::peer_locked(const PeerRecord* record) const
{
	return record != nullptr ? record->peer : nullptr;
}

PeerUse::PeerUse(WindowRegistry& registry, const PeerRecord* record) : fRegistry(registry)
{
	std::lock_guard<std::mutex> lock(registry.mutex);
	fPeer = registry.peer_locked(record);
	if (fPeer != nullptr)
		registry.busy = fPeer;
}

PeerUse::~PeerUse()
{
	if (fPeer == nullptr)
		return;
	{
		std::lock_guard<std::mutex> lock(fRegistry.mutex);
		fRegistry.busy = nullptr;
	}
	fRegistry.idle.notify_all();
}

} // namespace platform::sdl

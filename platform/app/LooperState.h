// A looper's lock, queue and life, kept apart from the object (internal to platform/).
#pragma once

#include <Looper.h>
#include <Message.h>

#include <deque>
#include <memory>

namespace platform {

// Ends the loop once it reaches the front of the queue.
constexpr uint32 kMsgQuitLooper = four_cc('_', 'Q', 'U', 'I');

// All fields are guarded by sched::mutex().
struct LooperState {
	BLooper* looper = nullptr;
	bool alive = true;
	bool isApplication = false;
	thread_id owner = -1;
	int32 count = 0;
	thread_id thread = -1;
	bool quitAfterMessage = false;
	// Quit has been called: only the looper's own thread may still lock it, to end.
	bool quitting = false;
	// Threads waiting for the lock, in the order they came: a free lock goes to the first,
	// so none waits for ever behind threads that unlock and lock again.
	std::deque<thread_id> lockWaiters;
	std::deque<std::unique_ptr<BMessage>> queue;

	// Looks up a live looper by address without touching it.
	static std::shared_ptr<LooperState> find(const BLooper* looper);
	// Queues a copy; false when the looper is gone.
	static bool post(const std::shared_ptr<LooperState>& state, const BMessage& message);
	// Takes from the queue the first message whose code is `changeA` or `changeB`, or,
	// where messages coded `coalesced` come before it, the latest of those, dropping the
	// earlier ones. Null when none of them is queued. Takes sched::mutex() itself.
	std::unique_ptr<BMessage> take_coalesced(uint32 coalesced, uint32 changeA, uint32 changeB);
};

} // namespace platform

// BLooper: a message queue served by one thread, and a recursive lock that outlives the
// object so that a stale pointer can be checked without touching freed memory.
#include "LooperMemory.h"
#include "LooperState.h"

#include "../backend/Backend.h"
#include "../kernel/Scheduler.h"
#include "../support/Misuse.h"

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <algorithm>
#include <unordered_map>

namespace platform {
namespace {

// Live loopers by address; guarded by sched::mutex().
auto& gLoopers = *new std::unordered_map<const BLooper*, std::shared_ptr<LooperState>>;

} // namespace

// The caller holds sched::mutex(), which guards the map. The shared pointer returned keeps the
// state usable even if the looper is deleted afterwards.
std::shared_ptr<LooperState>
LooperState::find(const BLooper* looper)
{
	auto it = gLoopers.find(looper);
	return it == gLoopers.end() ? nullptr : it->second;
}

bool
LooperState::post(const std::shared_ptr<LooperState>& state, const BMessage& message)
{
	bool wakeDisplay = false;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		if (!state || !state->alive)
			return false;
		state->queue.push_back(std::make_unique<BMessage>(message));
		wakeDisplay = state->isApplication;
		sched::notify();
	}
	// The application's loop waits in the backend's pump(), not in sched::wait(), so it needs this
	// wake besides the notify. It comes after the mutex is released.
	if (wakeDisplay)
		backend().wake();
	return true;
}

// One scan finds the message to take and stops at the first change. With M coalesced and U a
// change, the queue M1 M2 K U M3 yields M2 and leaves K U M3: M1 is dropped as outdated, while M3
// stays because it came after the change.
std::unique_ptr<BMessage>
LooperState::take_coalesced(uint32 coalesced, uint32 changeA, uint32 changeB)
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	auto latest = queue.end();
	auto change = queue.end();
	for (auto it = queue.begin(); it != queue.end(); ++it) {
		uint32 what = (*it)->what;
		if (what == coalesced) {
			latest = it;
		} else if (what == changeA || what == changeB) {
			change = it;
			break;
		}
	}
	auto taken = latest != queue.end() ? latest : change;
	if (taken == queue.end())
		return nullptr;
	std::unique_ptr<BMessage> message = std::move(*taken);
	auto last = std::next(taken);
	// The slot just moved from is null, so that test has to come before `what` is read. The range
	// ends at the taken message, which leaves everything queued behind it alone.
	auto kept = std::remove_if(queue.begin(), last, [&](const auto& queued) {
		return queued == nullptr || queued->what == coalesced;
	});
	queue.erase(kept, last);
	return message;
}

} // namespace platform

using platform::LooperState;
namespace sched = platform::sched;

BLooper::BLooper(const char* name) : BHandler(name), fState(std::make_shared<LooperState>())
{
	fState->looper = this;
	std::lock_guard<std::mutex> lock(sched::mutex());
	platform::gLoopers[this] = fState;
	BHandler::fLooper = this;
}

void*
BLooper::operator new(size_t size)
{
	return platform::looper_memory::allocate(size);
}

void
BLooper::operator delete(void* block, size_t size)
{
	platform::looper_memory::release(block, size);
}

BLooper::~BLooper()
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	// A thread that deletes a looper while holding its lock gets no later Unlock() that counts, as
	// the lookup there fails; its tally of held locks is lowered here instead.
	if (fState->owner == sched::current_thread_locked() && fState->count > 0)
		sched::note_lock_released();
	fState->alive = false;
	fState->owner = -1;
	fState->count = 0;
	fState->queue.clear();
	fState->looper = nullptr;
	platform::gLoopers.erase(this);
	// Wakes the threads waiting in Lock(), which now see `alive` false and give up.
	sched::notify();
}

bool
BLooper::Lock()
{
	thread_id me = sched::current_thread();
	std::unique_lock<std::mutex> lock(sched::mutex());
	auto state = LooperState::find(this);
	if (!state)
		return false;
	// Tested before closed(), so that the holder can still nest its lock after Quit() has set
	// `quitting`.
	if (state->owner == me) {
		state->count++;
		return true;
	}
	auto closed = [&] { return !state->alive || (state->quitting && state->thread != me); };
	if (closed())
		return false;
	// A killed thread never gets past a lock, unless unwinding would drop a lock it holds.
	bool killable = sched::current_locks() == 0;
	if (killable && sched::current_killed())
		throw sched::ThreadKilled{};
	// A free lock with others in line is not taken out of turn: if thread 7 waits and thread 9
	// arrives, the line is 7, 9, and 9 waits until 7 has left it.
	if (state->owner >= 0 || !state->lockWaiters.empty()) {
		auto& line = state->lockWaiters;
		line.push_back(me);
		std::function<bool()> turn = [&] {
			return closed() || (state->owner < 0 && line.front() == me);
		};
		auto result = sched::wait(lock, turn, sched::kForever, killable);
		// Searched for rather than popped, since a thread that gives up may stand anywhere in the
		// line.
		line.erase(std::find(line.begin(), line.end(), me));
		if (result == sched::WaitResult::Killed || closed()) {
			// The next in line may be free to go now.
			sched::notify();
			if (result == sched::WaitResult::Killed)
				throw sched::ThreadKilled{};
			return false;
		}
	}
	state->owner = me;
	state->count = 1;
	sched::note_lock_taken();
	return true;
}

void
BLooper::Unlock()
{
	thread_id me = sched::current_thread();
	bool last;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		auto state = LooperState::find(this);
		// A looper that has gone took its lock with it.
		if (!state)
			return;
		if (state->owner != me || state->count <= 0)
			platform::misuse("BLooper::Unlock() by a thread that does not hold the lock");
		last = state->count == 1;
	}
	// Only the holder changes the count, so it is still 1 after the hook.
	if (last)
		_WillUnlock();
	// The mutex was let go for the hook, so the looper is looked up afresh in case it has gone
	// since.
	std::lock_guard<std::mutex> lock(sched::mutex());
	auto state = LooperState::find(this);
	if (!state)
		return;
	if (--state->count == 0) {
		state->owner = -1;
		sched::note_lock_released();
		sched::notify();
	}
}

bool
BLooper::IsLocked() const
{
	thread_id me = sched::current_thread();
	std::lock_guard<std::mutex> lock(sched::mutex());
	auto state = LooperState::find(this);
	return state && state->owner == me;
}

status_t
BLooper::PostMessage(uint32 what)
{
	BMessage message(what);
	return PostMessage(&message);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Found through the registry, not through fState, so that posting to a deleted looper returns
	// B_BAD_PORT_ID without reading its memory.
	std::shared_ptr<LooperState> state;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		state = LooperState::find(this);
	}
	return LooperState::post(state, *message) ? B_OK : B_BAD_PORT_ID;
}

thread_id
BLooper::Thread() const
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	return fState->thread;
}

int32
BLooper::_ThreadEntry(void* looper)
{
	static_cast<BLooper*>(looper)->_RunLoop();
	return 0;
}

thread_id
BLooper::Run()
{
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		if (fState->thread >= 0)
			return fState->thread;
	}
	// The id is stored before resume_thread() lets the loop go, because Lock() compares `thread`
	// with the caller once the looper is quitting.
	thread_id thread = sched::start_registered(
		Name(), [this] { return _ThreadEntry(this); }, false);
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		fState->thread = thread;
	}
	resume_thread(thread);
	return thread;
}

void
BLooper::_RunLoop()
{
	// A reference of the loop's own: the looper, and fState with it, can be deleted while the loop
	// waits.
	std::shared_ptr<LooperState> state = fState;
	for (;;) {
		std::unique_ptr<BMessage> message;
		{
			std::unique_lock<std::mutex> lock(sched::mutex());
			std::function<bool()> ready = [&] { return !state->alive || !state->queue.empty(); };
			sched::wait(lock, ready, sched::kForever, false);
			if (!state->alive)
				return;
			message = std::move(state->queue.front());
			state->queue.pop_front();
		}
		if (!Lock())
			return;
		fCurrentMessage = message.get();
		if (message->what == platform::kMsgQuitLooper)
			state->quitAfterMessage = true;
		else
			DispatchMessage(message.get(), this);
		fCurrentMessage = nullptr;
		// Set by the quit message above or by a Quit() called while the message was handled. The
		// lock is still held at the delete; the destructor gives it up, and no member may be
		// touched afterwards.
		if (state->quitAfterMessage) {
			_WillQuit();
			delete this;
			return;
		}
		Unlock();
	}
}

void
BLooper::_WillQuit()
{
}

void
BLooper::_WillUnlock()
{
}

void
BLooper::Quit()
{
	thread_id me = sched::current_thread();
	bool hasThread;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		hasThread = fState->thread >= 0;
		if (hasThread) {
			// From here on Lock() fails for threads other than the looper's own, unless they hold
			// the lock already; the notify makes those in line check again.
			fState->quitting = true;
			sched::notify();
		}
		if (hasThread && fState->thread == me) {
			// Deleted by the loop once the current message is done.
			fState->quitAfterMessage = true;
			return;
		}
	}
	// A looper that was never run has no loop to delete it, so it goes at once, on the caller's
	// thread.
	if (!hasThread) {
		_WillQuit();
		delete this;
		return;
	}
	// Copied first, as the looper's thread may delete the object once the message is queued.
	std::shared_ptr<LooperState> state = fState;
	LooperState::post(state, BMessage(platform::kMsgQuitLooper));
	// The caller held the lock to call Quit; the looper's thread needs it to end.
	std::lock_guard<std::mutex> lock(sched::mutex());
	// Drops all nested levels together, say a count of 2 straight to 0. One release is noted,
	// because Lock() notes only the first level taken.
	if (state->owner == me) {
		state->owner = -1;
		state->count = 0;
		sched::note_lock_released();
		sched::notify();
	}
}

bool
BLooper::QuitRequested()
{
	return true;
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	// A refused quit request ends here too and does not reach MessageReceived(). On the looper's
	// own thread BLooper::Quit() only marks the state, so the object outlives this call.
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	if (handler != nullptr)
		handler->MessageReceived(message);
}

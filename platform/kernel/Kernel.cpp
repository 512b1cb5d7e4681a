// Threads, the clock and the waits behind them: one scheduling lock for the whole platform,
// so that tests can tell when every thread is idle and run on a virtual clock. Each waiting
// thread sleeps on a condition of its own and is woken only when what it waits for may have
// come: a message for one window wakes that window's thread, not every thread of the program.
#include "Scheduler.h"

#include <OS.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ThreadTable.h"

namespace platform::sched {
namespace {

// Never destroyed: detached threads may still wait on them while the process exits.
std::mutex& gMutex = *new std::mutex;
std::condition_variable& gSettleCond = *new std::condition_variable;
// Threads that exist. A record goes when its thread ends; only its exit value stays a while.
auto& gThreads = *new std::map<thread_id, std::shared_ptr<ThreadRec>>;
// Exit values of the threads that ended last, for a wait_for_thread() after the end.
constexpr size_t kEndedKept = 256;
auto& gEnded = *new std::deque<std::pair<thread_id, int32>>;
thread_id gNextId = 1;
bool gVirtual = false;
bigtime_t gVirtualNow = 0;
bool gHoldStarts = false; // forced schedules: see hold_thread_starts()

// The calling thread's record. tRec is plain, so it is still valid in code that runs after
// the thread's own objects are gone: the main thread's exit handlers (a static object that
// saves at exit and sleeps in its wait) run after tSelf's destructor.
thread_local ThreadRec* tRec = nullptr;
thread_local bool tSelfGone = false;

// Owns the record; a thread the platform did not start drops it as it ends.
struct Self {
	std::shared_ptr<ThreadRec> rec;
	~Self()
	{
		tSelfGone = true;
		tRec = nullptr;
		if (!rec || rec->registered)
			return;
		std::lock_guard<std::mutex> lock(gMutex);
		gThreads.erase(rec->id);
	}
};
thread_local Self tSelf;

bigtime_t
real_now()
{
	return std::chrono::duration_cast<std::chrono::microseconds>(
			   std::chrono::steady_clock::now().time_since_epoch())
		.count();
}

// With gMutex held.
ThreadRec&
self_locked()
{
	if (tRec == nullptr) {
		auto rec = std::make_shared<ThreadRec>();
		rec->id = gNextId++;
		rec->resumed = true;
		gThreads[rec->id] = rec;
		tRec = rec.get();
		// Once tSelf is gone, the table alone keeps the record, to the end of the process.
		if (!tSelfGone)
			tSelf.rec = std::move(rec);
	}
	return *tRec;
}

bool
would_wake(const ThreadRec& t, bigtime_t now)
{
	if (!t.waiting)
		return true;
	if (t.killable && t.killed)
		return true;
	if (t.ready != nullptr && *t.ready && (*t.ready)())
		return true;
	return t.deadline != kForever && now >= t.deadline;
}

bool
all_idle_locked()
{
	bigtime_t now = gVirtual ? gVirtualNow : real_now();
	for (auto& [id, t] : gThreads) {
		if (t->registered && !t->exited && would_wake(*t, now))
			return false;
	}
	return true;
}

// Wakes each waiting thread whose wait is over, and no other.
void
wake_ready_locked()
{
	bigtime_t now = gVirtual ? gVirtualNow : real_now();
	for (auto& [id, t] : gThreads) {
		if (t->waiting && would_wake(*t, now))
			t->wake.notify_one();
	}
}

} // namespace

std::map<thread_id, std::shared_ptr<ThreadRec>>&
thread_table()
{
	return gThreads;
}

std::deque<std::pair<thread_id, int32>>&
ended_threads()
{
	return gEnded;
}

ThreadRec&
self_record()
{
	return self_locked();
}

std::mutex&
mutex()
{
	return gMutex;
}

bigtime_t
now()
{
	if (gVirtual) {
		std::lock_guard<std::mutex> lock(gMutex);
		return gVirtualNow;
	}
	return real_now();
}

static bigtime_t
now_locked()
{
	return gVirtual ? gVirtualNow : real_now();
}

WaitResult
wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready, bigtime_t deadline,
	 bool killable)
{
	ThreadRec& self = self_locked();
	for (;;) {
		if (killable && self.killed)
			return WaitResult::Killed;
		if (ready && ready())
			return WaitResult::Ready;
		if (deadline != kForever && now_locked() >= deadline)
			return WaitResult::TimedOut;
		self.waiting = true;
		self.ready = &ready;
		self.deadline = deadline;
		self.killable = killable;
		if (self.registered)
			gSettleCond.notify_all();
		if (gVirtual || deadline == kForever) {
			self.wake.wait(lock);
		} else {
			self.wake.wait_until(
				lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
		}
		self.wakeups++;
		self.waiting = false;
		self.ready = nullptr;
	}
}

void
notify()
{
	wake_ready_locked();
}

thread_id
current_thread()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return self_locked().id;
}

namespace {
std::atomic<void (*)()> gBlockHook{nullptr};
}

void
set_block_hook(void (*hook)())
{
	gBlockHook = hook;
}

void
before_block()
{
	if (void (*hook)() = gBlockHook.load())
		hook();
}

thread_id
current_thread_locked()
{
	return self_locked().id;
}

bool
current_killed()
{
	return self_locked().killed;
}

void
note_lock_taken()
{
	self_locked().locks++;
}

void
note_lock_released()
{
	self_locked().locks--;
}

int
current_locks()
{
	return self_locked().locks;
}

thread_id
start_registered(const char* name, std::function<int32()> body, bool resumeNow)
{
	auto rec = std::make_shared<ThreadRec>();
	{
		std::lock_guard<std::mutex> lock(gMutex);
		rec->id = gNextId++;
		rec->name = name != nullptr ? name : "";
		rec->registered = true;
		rec->resumed = resumeNow;
		gThreads[rec->id] = rec;
	}
	std::thread([rec, body = std::move(body)]() {
		tSelf.rec = rec;
		tRec = rec.get();
		bool run;
		{
			std::unique_lock<std::mutex> lock(gMutex);
			std::function<bool()> resumed = [&] { return rec->resumed; };
			run = wait(lock, resumed, kForever, true) == WaitResult::Ready;
		}
		if (run) {
			std::unique_lock<std::mutex> lock(gMutex);
			static const std::function<bool()> released = [] { return !gHoldStarts; };
			wait(lock, released, kForever, false);
		}
		int32 value = 0;
		if (run) {
			try {
				value = body();
			} catch (const ThreadKilled&) {
				value = B_INTERRUPTED;
			}
		}
		std::lock_guard<std::mutex> lock(gMutex);
		rec->exitValue = value;
		rec->exited = true;
		rec->waiting = false;
		gThreads.erase(rec->id);
		gEnded.emplace_back(rec->id, value);
		if (gEnded.size() > kEndedKept)
			gEnded.pop_front();
		wake_ready_locked();
		gSettleCond.notify_all();
	}).detach();
	return rec->id;
}

} // namespace platform::sched

using namespace platform::sched;

bigtime_t
system_time()
{
	return platform::sched::now();
}

// Hooks for the test controls (platform/testing); the game never calls them.
namespace platform::sched {

void
use_virtual_clock()
{
	std::lock_guard<std::mutex> lock(gMutex);
	gVirtual = true;
	gVirtualNow = 1000000;
}

bool
virtual_clock()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gVirtual;
}

void
wait_until_idle()
{
	std::unique_lock<std::mutex> lock(gMutex);
	while (!all_idle_locked()) {
		// Threads also change state without waiting through us (a short mutex, a
		// system call): look again now and then.
		gSettleCond.wait_for(lock, std::chrono::milliseconds(2));
	}
}

bool
advance_clock_toward(bigtime_t target)
{
	std::lock_guard<std::mutex> lock(gMutex);
	bigtime_t next = target;
	for (auto& [id, t] : gThreads) {
		if (t->registered && !t->exited && t->waiting && t->deadline > gVirtualNow &&
			t->deadline < next)
			next = t->deadline;
	}
	gVirtualNow = std::max(gVirtualNow, next);
	wake_ready_locked();
	return next >= target;
}

void
hold_thread_starts(bool hold)
{
	std::lock_guard<std::mutex> lock(gMutex);
	gHoldStarts = hold;
	wake_ready_locked();
}

int64
wakeups(thread_id thread)
{
	std::lock_guard<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	return it == gThreads.end() ? -1 : it->second->wakeups;
}

size_t
thread_records()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gThreads.size();
}

} // namespace platform::sched

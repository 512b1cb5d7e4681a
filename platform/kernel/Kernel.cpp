// Threads, the clock and the waits behind them: one scheduling lock for the whole platform,
// so that tests can tell when every thread is idle and run on a virtual clock. Each waiting
// thread sleeps on a condition of its own and is woken only when what it waits for may have
// come: a message for one window wakes that window's thread, not every thread of the program.
#include "Scheduler.h"

#include <Headless.h>
#include <OS.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform::sched {
namespace {

struct ThreadRec {
	thread_id id = 0;
	std::string name;
	bool registered = false; // started by the platform; settle() waits for it
	bool resumed = false;
	bool killed = false;
	bool exited = false;
	int32 exitValue = 0;
	int locks = 0;
	// While `waiting`: what would wake it.
	bool waiting = false;
	const std::function<bool()>* ready = nullptr;
	bigtime_t deadline = kForever;
	bool killable = false;
	std::condition_variable wake;
	int64 wakeups = 0; // returns from `wake`, for tests
	// The mailbox of send_data() and receive_data().
	bool hasData = false;
	int32 dataCode = 0;
	thread_id dataSender = -1;
	std::vector<char> data;
};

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

// The calling thread's record; a thread the platform did not start drops it as it ends.
struct Self {
	std::shared_ptr<ThreadRec> rec;
	~Self()
	{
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
	if (!tSelf.rec) {
		tSelf.rec = std::make_shared<ThreadRec>();
		tSelf.rec->id = gNextId++;
		tSelf.rec->resumed = true;
		gThreads[tSelf.rec->id] = tSelf.rec;
	}
	return *tSelf.rec;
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

thread_id
spawn_thread(thread_func function, const char* name, int32 /*priority*/, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;
	return start_registered(
		name, [function, data]() { return function(data); }, false);
}

status_t
resume_thread(thread_id thread)
{
	std::lock_guard<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	if (it == gThreads.end() || it->second->exited)
		return B_BAD_THREAD_ID;
	it->second->resumed = true;
	it->second->wake.notify_one();
	return B_OK;
}

status_t
kill_thread(thread_id thread)
{
	std::lock_guard<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	if (it == gThreads.end() || !it->second->registered || it->second->exited)
		return B_BAD_THREAD_ID;
	it->second->killed = true;
	it->second->wake.notify_one();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* exitValue)
{
	std::unique_lock<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	if (it == gThreads.end()) {
		for (auto& [id, value] : gEnded) {
			if (id != thread)
				continue;
			if (exitValue != nullptr)
				*exitValue = value;
			return B_OK;
		}
		return B_BAD_THREAD_ID;
	}
	if (!it->second->registered)
		return B_BAD_THREAD_ID;
	auto rec = it->second;
	std::function<bool()> done = [&] { return rec->exited; };
	wait(lock, done, kForever, false);
	if (exitValue != nullptr)
		*exitValue = rec->exitValue;
	return B_OK;
}

thread_id
find_thread(const char* name)
{
	std::lock_guard<std::mutex> lock(gMutex);
	if (name == nullptr)
		return self_locked().id;
	for (auto& [id, t] : gThreads) {
		if (!t->exited && t->name == name)
			return id;
	}
	return B_NAME_NOT_FOUND;
}

status_t
send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize)
{
	std::unique_lock<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	if (it == gThreads.end() || !it->second->registered)
		return B_BAD_THREAD_ID;
	auto target = it->second;
	bool killable = current_locks() == 0;
	std::function<bool()> room = [&] { return !target->hasData || target->exited; };
	if (wait(lock, room, kForever, killable) == WaitResult::Killed)
		throw ThreadKilled{};
	if (target->exited)
		return B_BAD_THREAD_ID;
	const char* bytes = static_cast<const char*>(buffer);
	target->data.assign(bytes, bytes + (bytes != nullptr ? bufferSize : 0));
	target->dataCode = code;
	target->dataSender = self_locked().id;
	target->hasData = true;
	target->wake.notify_one();
	return B_OK;
}

int32
receive_data(thread_id* sender, void* buffer, size_t bufferSize)
{
	std::unique_lock<std::mutex> lock(gMutex);
	ThreadRec& self = self_locked();
	bool killable = current_locks() == 0;
	std::function<bool()> arrived = [&] { return self.hasData; };
	if (wait(lock, arrived, kForever, killable) == WaitResult::Killed)
		throw ThreadKilled{};
	if (buffer != nullptr)
		memcpy(buffer, self.data.data(), std::min(bufferSize, self.data.size()));
	if (sender != nullptr)
		*sender = self.dataSender;
	self.hasData = false;
	self.data.clear();
	// A sender may wait for the mailbox to empty.
	wake_ready_locked();
	return self.dataCode;
}

bool
has_data(thread_id thread)
{
	std::lock_guard<std::mutex> lock(gMutex);
	auto it = gThreads.find(thread);
	return it != gThreads.end() && it->second->hasData;
}

status_t
snooze_until(bigtime_t when)
{
	std::unique_lock<std::mutex> lock(gMutex);
	bool killable = current_locks() == 0;
	static const std::function<bool()> never;
	if (wait(lock, never, when, killable) == WaitResult::Killed)
		throw ThreadKilled{};
	return B_OK;
}

status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	return snooze_until(platform::sched::now() + microseconds);
}

bigtime_t
system_time()
{
	return platform::sched::now();
}

namespace platform::test {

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
settle()
{
	std::unique_lock<std::mutex> lock(gMutex);
	while (!all_idle_locked()) {
		// Threads also change state without waiting through us (a short mutex, a
		// system call): look again now and then.
		gSettleCond.wait_for(lock, std::chrono::milliseconds(2));
	}
}

void
advance(bigtime_t microseconds)
{
	bigtime_t target;
	{
		std::lock_guard<std::mutex> lock(gMutex);
		target = gVirtualNow + microseconds;
	}
	for (;;) {
		settle();
		std::lock_guard<std::mutex> lock(gMutex);
		bigtime_t next = target;
		for (auto& [id, t] : gThreads) {
			if (t->registered && !t->exited && t->waiting && t->deadline > gVirtualNow &&
				t->deadline < next)
				next = t->deadline;
		}
		gVirtualNow = next;
		wake_ready_locked();
		if (next == target)
			break;
	}
	settle();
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

} // namespace platform::test

// The kernel kit's thread calls: spawning, resuming, killing and waiting for threads, each
// thread's one-message mailbox, and sleeping, over the scheduler's thread records.
#include "ThreadTable.h"

#include <OS.h>

#include <algorithm>
#include <cstring>

using namespace platform::sched;

// Calls here change a ThreadRec under the scheduler's mutex and wake whoever waits on that change;
// the blocking ones sleep in wait() until a condition on a record holds or time runs out. A killed
// thread learns of it there: wait() answers Killed and the call throws ThreadKilled, which
// start_registered() catches at the thread's entry. A spawned thread stays parked until
// resume_thread() sets its flag.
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
	std::lock_guard<std::mutex> lock(mutex());
	auto it = thread_table().find(thread);
	if (it == thread_table().end() || it->second->exited)
		return B_BAD_THREAD_ID;
	it->second->resumed = true;
	it->second->wake.notify_one();
	return B_OK;
}

status_t
kill_thread(thread_id thread)
{
	std::lock_guard<std::mutex> lock(mutex());
	auto it = thread_table().find(thread);
	if (it == thread_table().end() || !it->second->registered || it->second->exited)
		return B_BAD_THREAD_ID;
	// Only a flag: wait() tests it before its condition, so a thread killed while still parked
	// never runs its function and ends with 0.
	it->second->killed = true;
	it->second->wake.notify_one();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* exitValue)
{
	before_block();
	std::unique_lock<std::mutex> lock(mutex());
	auto it = thread_table().find(thread);
	if (it == thread_table().end()) {
		// The record left the table as the thread ended, so a late caller finds the value here,
		// until 256 later ends have pushed it out.
		for (auto& [id, value] : ended_threads()) {
			if (id != thread)
				continue;
			if (exitValue != nullptr)
				*exitValue = value;
			return B_OK;
		}
		return B_BAD_THREAD_ID;
	}
	// Such a thread never sets `exited`, so waiting for it would not end.
	if (!it->second->registered)
		return B_BAD_THREAD_ID;
	// Our own reference: the ending thread erases its table entry before we wake to read the exit
	// value.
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
	std::lock_guard<std::mutex> lock(mutex());
	if (name == nullptr)
		return self_record().id;
	// Ids rise in the map, so of several threads with one name the lowest id is found.
	for (auto& [id, t] : thread_table()) {
		if (!t->exited && t->name == name)
			return id;
	}
	return B_NAME_NOT_FOUND;
}

status_t
send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize)
{
	std::unique_lock<std::mutex> lock(mutex());
	auto it = thread_table().find(thread);
	if (it == thread_table().end() || !it->second->registered)
		return B_BAD_THREAD_ID;
	auto target = it->second;
	bool killable = current_locks() == 0;
	// The target's end must also end this wait, since nobody empties its mailbox afterwards.
	std::function<bool()> room = [&] { return !target->hasData || target->exited; };
	if (wait(lock, room, kForever, killable) == WaitResult::Killed)
		throw ThreadKilled{};
	if (target->exited)
		return B_BAD_THREAD_ID;
	const char* bytes = static_cast<const char*>(buffer);
	// A null buffer sends an empty message, whatever its size says.
	target->data.assign(bytes, bytes + (bytes != nullptr ? bufferSize : 0));
	target->dataCode = code;
	target->dataSender = self_record().id;
	target->hasData = true;
	target->wake.notify_one();
	return B_OK;
}

int32
receive_data(thread_id* sender, void* buffer, size_t bufferSize)
{
	before_block();
	std::unique_lock<std::mutex> lock(mutex());
	ThreadRec& self = self_record();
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
	notify();
	// Still under the mutex, so a sender woken above cannot have replaced the code yet.
	return self.dataCode;
}

bool
has_data(thread_id thread)
{
	std::lock_guard<std::mutex> lock(mutex());
	auto it = thread_table().find(thread);
	return it != thread_table().end() && it->second->hasData;
}

status_t
snooze_until(bigtime_t when)
{
	before_block();
	std::unique_lock<std::mutex> lock(mutex());
	bool killable = current_locks() == 0;
	// An empty function gives wait() no condition to test: only the deadline or a kill ends the
	// sleep.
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

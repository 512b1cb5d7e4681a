// The record of each platform thread, shared by the scheduler and the kernel kit's thread
// calls; every field is guarded by mutex() (internal to kernel/).
#pragma once

#include "Scheduler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::sched {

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

// Threads that exist. A record goes when its thread ends; only its exit value stays a while.
std::map<thread_id, std::shared_ptr<ThreadRec>>& thread_table();
// Exit values of the threads that ended last, for a wait_for_thread() after the end.
std::deque<std::pair<thread_id, int32>>& ended_threads();
// The calling thread's record, made for a thread the platform did not start.
ThreadRec& self_record();

} // namespace platform::sched

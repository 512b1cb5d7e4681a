// Kernel kit: threads, sleeping and the system clock.
#pragma once

#include <SupportDefs.h>

typedef int32 (*thread_func)(void* data);

enum {
	B_NORMAL_PRIORITY = 10,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
};

// Creates a thread that does not run until resume_thread(). Returns its id (> 0).
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);

// Ends a thread. The end is cooperative: the thread wakes from snooze() at once and
// stops at its next snooze() or lock wait, so it is never torn down holding a lock.
// The call never waits for the thread.
status_t kill_thread(thread_id thread);

// Waits until the thread has ended and gives its return value.
status_t wait_for_thread(thread_id thread, status_t* exitValue);

// A thread's one-message mailbox. send_data() waits while the thread's mailbox is full and
// copies the buffer; receive_data() waits for a message to the caller, copies at most
// `bufferSize` bytes of it and gives its code. A message to a thread that has not started yet
// waits for it; one that it never receives goes with the thread.
status_t send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize);
int32 receive_data(thread_id* sender, void* buffer, size_t bufferSize);
bool has_data(thread_id thread);

// The id of the thread with that name, or the caller's own id for a null name.
thread_id find_thread(const char* name);

// Sleeps for the given microseconds; returns at once for a time of 0 or less.
status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t when);

// Microseconds since an arbitrary start, from the platform's single clock.
bigtime_t system_time();

// The platform's one scheduling lock, its clock and its waits (internal to platform/).
#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform::sched {

// Guards every looper queue, looper lock, thread record and the virtual clock.
std::mutex& mutex();

enum class WaitResult { Ready, TimedOut, Killed };

// Blocks the caller (with `lock` on mutex() held) until `ready()` is true, the clock
// reaches `deadline` (kForever: never) or, when `killable`, the calling
// platform thread is killed. `ready` is evaluated under the mutex.
constexpr bigtime_t kForever = INT64_MAX;
WaitResult wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
				bigtime_t deadline, bool killable);

// After a change that a waiter's `ready()` may depend on: wakes the waiters whose condition
// now holds (and no other). Call with the mutex held.
void notify();

// The clock, read with the mutex held or not.
bigtime_t now();

// Thrown on a killed thread at its next snooze or lock wait, caught at the thread's
// entry; never seen by other code.
struct ThreadKilled {};

// The calling thread's platform id (threads the platform did not start get one too).
thread_id current_thread();
thread_id current_thread_locked();
// Whether the calling thread has been killed; with the mutex held.
bool current_killed();
// Looper locks held by the calling thread: a killed thread is never unwound with one.
void note_lock_taken();
// With the mutex held.
int current_locks();
void note_lock_released();

// Set once by the interface kit: run by snooze(), receive_data() and wait_for_thread()
// before they block, without the mutex, so that what a thread holding a window drew shows
// while it waits.
void set_block_hook(void (*hook)());
void before_block();

// Starts a platform-registered thread that settle() waits for.
thread_id start_registered(const char* name, std::function<int32()> body, bool resumeNow);

// Hooks for the test controls (platform/testing, never linked into the game).
// Switches now() and every timed wait to a virtual clock; before any platform thread.
void use_virtual_clock();
bool virtual_clock();
// Blocks until every platform-started thread waits with nothing to do.
void wait_until_idle();
// Moves the virtual clock to the earliest deadline of a waiting thread before `target`, or to
// `target`, and wakes whoever is due; true once it is at `target`.
bool advance_clock_toward(bigtime_t target);
// While held, a thread that start_registered() starts waits before its body runs.
void hold_thread_starts(bool hold);
int64 wakeups(thread_id thread);
size_t thread_records();

} // namespace platform::sched

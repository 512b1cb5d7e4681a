// Wakes the SDL backend's main thread from its event wait: one SDL user event at a time, or
// where the main thread waits on file descriptors itself, one write to an eventfd.
#pragma once

#include <SDL.h>

#include <mutex>

namespace platform::sdl {

// From any thread. Its lock is taken last and held only to push an event or set a flag.
class Waker {
public:
	enum Code : Sint32 { kWake = 1, kNotify = 2 };

	Waker() = default;
	~Waker();
	Waker(const Waker&) = delete;
	Waker& operator=(const Waker&) = delete;

	// On the main thread, after SDL_Init: events of `type` may now be pushed. With `own`,
	// a wake is a write to fd() instead, which the main thread polls (false when no eventfd
	// could be made: SDL's events serve).
	bool start(Uint32 type, bool own);
	// Before SDL_Quit: nothing more is pushed; false when it was not started.
	bool stop();
	bool up();
	Uint32 type() const { return fTypeSeen; }
	// Main thread: the eventfd to poll; -1 where wakes are SDL events.
	int fd() const { return fFdSeen; }

	// Pushes one event of `code` (or writes the fd once) unless one is already pending.
	void post(Code code);
	// Whether an event of `code` is pending and not yet taken.
	bool posted(Code code);
	// The main thread has taken the pending event of `code` (or is about to look anyway).
	void taken(Code code);
	// Main thread, where wakes are writes to fd(): empties the fd; true when a kWake was
	// pending, which is then taken. A notice stays pending until taken().
	bool drain();

private:
	std::mutex fMutex;
	// Guarded by fMutex.
	bool fUp = false;
	Uint32 fType = 0;
	int fFd = -1; // the fd that post() writes; -1: it pushes SDL events
	bool fWakePosted = false;
	bool fNotifyPosted = false;
	// Main thread only: the type, for telling the events apart, and the fd to poll (-1
	// after stop()).
	Uint32 fTypeSeen = 0;
	int fFdSeen = -1;
	// The eventfd, open from start() to the end: a post may still be writing it after stop().
	int fOwned = -1;
};

} // namespace platform::sdl

// Wakes the SDL backend's main thread from its event wait: one SDL user event at a time.
#pragma once

#include <SDL.h>

#include <mutex>

namespace platform::sdl {

// From any thread. Its lock is taken last and held only to push an event.
class Waker {
public:
	enum Code : Sint32 { kWake = 1, kNotify = 2 };

	// On the main thread, after SDL_Init: events of `type` may now be pushed.
	void start(Uint32 type);
	// Before SDL_Quit: nothing more is pushed; false when it was not started.
	bool stop();
	bool up();
	Uint32 type() const { return fTypeSeen; }

	// Pushes one event of `code` unless one is already queued.
	void post(Code code);
	// Whether an event of `code` is queued and not yet taken.
	bool posted(Code code);
	// The main thread has taken the queued event of `code` (or is about to look anyway).
	void taken(Code code);

private:
	std::mutex fMutex;
	// Guarded by fMutex.
	bool fUp = false;
	Uint32 fType = 0;
	bool fWakePosted = false;
	bool fNotifyPosted = false;
	// Main thread only: the type, for telling the events apart.
	Uint32 fTypeSeen = 0;
};

} // namespace platform::sdl

// Wakes the SDL backend's main thread from its event wait: one SDL user event at a time, or
// one write to an eventfd.
#include "Waker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::sdl {

Waker::~Waker()
{
	if (fOwned >= 0)
		close(fOwned);
}

bool
Waker::start(Uint32 type, bool own)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (own && fOwned < 0)
		fOwned = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	fFd = own ? fOwned : -1;
	fTypeSeen = type;
	fFdSeen = fFd;
	fType = type;
	fUp = true;
	return fFd >= 0;
}

bool
Waker::stop()
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fUp)
		return false;
	fUp = false;
	fWakePosted = false;
	fNotifyPosted = false;
	// The fd stays open until the end: a post may still be writing it.
	fFdSeen = -1;
	return true;
}

bool
Waker::up()
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fUp;
}

void
Waker::post(Code code)
{
	int fd = -1;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		if (!fUp)
			return;
		bool& posted = code == kWake ? fWakePosted : fNotifyPosted;
		if (posted)
			return;
		if (fFd < 0) {
			SDL_Event event{};
			event.type = fType;
			event.user.code = code;
			// A full queue keeps the main thread busy anyway; it will look again.
			posted = SDL_PushEvent(&event) == 1;
			return;
		}
		posted = true;
		fd = fFd;
	}
	// Written after the lock, so that the main thread, which wakes at once, does not wait
	// for it: a drain() in between finds the flag already and this write makes one wait
	// end early, nothing worse. The counter is emptied before every wait; it would take
	// 2^64 - 2 writes to fill.
	uint64_t one = 1;
	(void)!write(fd, &one, sizeof one);
}

bool
Waker::posted(Code code)
{
	std::lock_guard<std::mutex> lock(fMutex);
	return code == kWake ? fWakePosted : fNotifyPosted;
}

void
Waker::taken(Code code)
{
	std::lock_guard<std::mutex> lock(fMutex);
	(code == kWake ? fWakePosted : fNotifyPosted) = false;
}

bool
Waker::drain()
{
	if (fFdSeen < 0)
		return false;
	// Emptied before the flags are read: a post that sets its flag after this writes again.
	uint64_t count = 0;
	(void)!read(fFdSeen, &count, sizeof count);
	std::lock_guard<std::mutex> lock(fMutex);
	bool wake = fWakePosted;
	fWakePosted = false;
	return wake;
}

} // namespace platform::sdl

// Wakes the SDL backend's main thread from its event wait: one SDL user event at a time, or
// one write to an eventfd.
#include "Waker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::sdl {

bool
Waker::start(Uint32 type, bool own)
{
	fTypeSeen = type;
	fFdSeen = own ? eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
	std::lock_guard<std::mutex> lock(fMutex);
	fType = type;
	fFd = fFdSeen;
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
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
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
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fUp)
		return;
	bool& posted = code == kWake ? fWakePosted : fNotifyPosted;
	if (posted)
		return;
	if (fFd >= 0) {
		// The counter is emptied before every wait; it would take 2^64 - 2 writes to fill.
		uint64_t one = 1;
		posted = write(fFd, &one, sizeof one) == ssize_t(sizeof one);
		return;
	}
	SDL_Event event{};
	event.type = fType;
	event.user.code = code;
	// A full queue keeps the main thread busy anyway; it will look again.
	posted = SDL_PushEvent(&event) == 1;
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
	std::lock_guard<std::mutex> lock(fMutex);
	if (fFd < 0)
		return false;
	// Emptied before the flags are read, under the lock: a post after this writes again.
	uint64_t count = 0;
	(void)!read(fFd, &count, sizeof count);
	bool wake = fWakePosted;
	fWakePosted = false;
	return wake;
}

} // namespace platform::sdl

// Wakes the SDL backend's main thread from its event wait: one SDL user event at a time.
#include "Waker.h"

namespace platform::sdl {

void
Waker::start(Uint32 type)
{
	fTypeSeen = type;
	std::lock_guard<std::mutex> lock(fMutex);
	fType = type;
	fUp = true;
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

} // namespace platform::sdl

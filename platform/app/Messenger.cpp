// BMessenger: posts to a looper only while it is alive.
#include "LooperState.h"

#include "../kernel/Scheduler.h"

#include <Handler.h>
#include <Messenger.h>

using platform::LooperState;

// Keeps only a weak reference to the looper's state, so a messenger does not prolong its life.
// Sending and checking both lock that reference first, which gives null for a default-built
// messenger.
BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper)
{
	if (looper == nullptr && handler != nullptr)
		looper = handler->Looper();
	if (looper == nullptr)
		return;
	std::lock_guard<std::mutex> lock(platform::sched::mutex());
	fState = LooperState::find(looper);
}

status_t
BMessenger::SendMessage(uint32 what) const
{
	BMessage message(what);
	return SendMessage(&message);
}

status_t
BMessenger::SendMessage(BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	return LooperState::post(fState.lock(), *message) ? B_OK : B_BAD_PORT_ID;
}

bool
BMessenger::IsValid() const
{
	std::lock_guard<std::mutex> lock(platform::sched::mutex());
	auto state = fState.lock();
	// The state can still exist with alive false, so both are tested, under the scheduling mutex.
	return state && state->alive;
}

// BMessenger: a safe address of a looper that may go away.
#pragma once

#include <SupportDefs.h>

#include <memory>

class BHandler;
class BLooper;
class BMessage;

namespace platform {
struct LooperState;
}

class BMessenger {
public:
	BMessenger();
	explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr);

	// Fails harmlessly (B_BAD_PORT_ID) once the looper has quit.
	status_t SendMessage(uint32 what) const;
	status_t SendMessage(BMessage* message) const;
	bool IsValid() const;

private:
	std::weak_ptr<platform::LooperState> fState;
};

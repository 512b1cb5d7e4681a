// A test window that keeps the command of every message that reaches MessageReceived.
#pragma once

#include <Message.h>
#include <Window.h>

#include <mutex>
#include <vector>

namespace fwtest {

class RecordingWindow : public BWindow {
public:
	RecordingWindow(BRect frame, const char* title, uint32 flags)
		: BWindow(frame, title, B_TITLED_WINDOW, flags)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fSeen.push_back(message->what);
	}
	// The commands seen so far, in order; from any thread.
	std::vector<uint32> Seen()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fSeen;
	}

private:
	std::mutex fMutex;
	std::vector<uint32> fSeen;
};

} // namespace fwtest

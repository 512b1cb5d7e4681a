// BApplication: the process's application object and main-thread loop.
#pragma once

#include <Looper.h>
#include <Messenger.h>

class BWindow;

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	virtual ~BApplication();

	// Runs the loop on the calling thread: pumps the display's events and handles the
	// application's messages. Returns when the application quits.
	thread_id Run() override;
	void Quit() override;
	// Asks every window to quit, each once through its own QuitRequested; a window that
	// refuses is closed all the same. The loop ends once every window has gone.
	bool QuitRequested() override;

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

private:
	bool _AllWindowsGone() const;

	struct Private;
	std::unique_ptr<Private> fPrivate;
};

extern BApplication* be_app;

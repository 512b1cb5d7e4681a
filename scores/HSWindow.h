// HSWindow: the best-times window, and the process-wide pointer to the open one.
#pragma once

#include <Window.h>

#include <atomic>

class HSWindow : public BWindow {
public:
	HSWindow(BRect frame, const char* title, window_type type, uint32 flags,
			 uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~HSWindow();

	bool QuitRequested() override;
};

// The open best-times window, or null. Written by the main window's thread (when it builds
// one) and by the best-times window's own thread (when it quits).
extern std::atomic<HSWindow*> gHSWindow;

// MineView's game clock: the "Timer" thread that counts a game's seconds on the time counter.
#include "MineView.h"

#include "DigitView.h"

#include <Window.h>

void
MineView::StartClock()
{
	Window()->Lock();
	if (!fClockRunning) {
		fClockThread = spawn_thread(TimerLoop, "Timer", B_REAL_TIME_DISPLAY_PRIORITY, fTimeCounter);
		// The thread may first run when the window and its views are gone: it learns its
		// window from here, with the lock held, and touches the counter only under that lock.
		BWindow* window = Window();
		send_data(fClockThread, 0, &window, sizeof(window));
		resume_thread(fClockThread);
		fClockRunning = true;
	}
	Window()->Unlock();
}

// Holding the window's lock, the clock thread is either asleep or waiting for that lock, and
// a killed thread never gets past either: the count is final once this returns.
void
MineView::StopClock()
{
	Window()->Lock();
	if (fClockRunning) {
		kill_thread(fClockThread);
		fClockRunning = false;
	}
	Window()->Unlock();
}

// The "Timer" thread: one tick at once, then one on each whole second after its start. A tick
// held up by a long press on the board waits for the window's lock, and the ticks missed
// meanwhile follow without sleeping. It takes the board's window lock for each tick only, and
// ends only by kill_thread.
int32
MineView::TimerLoop(void* data)
{
	DigitView* counter = static_cast<DigitView*>(data);
	// After a kill the counter may be gone, while Lock() on a window that has quit fails, and
	// on a killed thread ends it, without touching the view.
	BWindow* window = nullptr;
	receive_data(nullptr, &window, sizeof(window));
	if (window == nullptr)
		return 0;

	bigtime_t next = system_time();
	while (true) {
		if (!window->Lock())
			return 0;
		if (counter->fValue < 999) {
			counter->fValue++;
			counter->DrawValue();
		}
		window->Unlock();
		next += 1000000;
		snooze(next - system_time());
	}
}

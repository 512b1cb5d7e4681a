// QuitSignals: SIGTERM, SIGINT and SIGHUP quit the game as "Quit" does; a second one during
// that quit ends the process at once, after the best times are written.
#pragma once

#include <mutex>
#include <thread>

class QuitSignals {
public:
	// Catches the three signals for the application object, which must exist; a signal
	// that the program was started with ignored (nohup, a background job) stays ignored.
	QuitSignals();
	// From here on the signals only hurry the program's end: the best times are written at
	// its exit, and a signal then ends the save's wait for the settings folder's lock.
	~QuitSignals();

	QuitSignals(const QuitSignals&) = delete;
	QuitSignals& operator=(const QuitSignals&) = delete;

private:
	void _Watch();

	std::mutex fMutex;
	bool fStopping = false; // guarded by fMutex
	int fCaught = 0;        // signals seen by the watcher
	std::thread fWatcher;
};

// QuitSignals: the handler only writes the signal's number to a pipe; the watcher thread
// reads it and asks the application to quit, or, at the second, writes the best times and
// ends the process.
#include "QuitSignals.h"

#include <HighScores.h>

#include <AppDefs.h>
#include <Application.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned char kStop = 0;

// Made once and never closed: a handler may still run on another thread while the
// program ends, and must never write into a descriptor that has been reused.
int gPipe[2] = {-1, -1};
bool gCaught[NSIG] = {};

// Once the program is ending, a signal only hurries the save of the best times: it stops
// waiting for the settings folder's lock.
void
on_late_signal(int)
{
	HighScores::StopWaiting();
}

void
on_signal(int number)
{
	int saved = errno;
	unsigned char byte = static_cast<unsigned char>(number);
	// A full pipe already holds more signals than the watcher needs.
	[[maybe_unused]] ssize_t written = write(gPipe[1], &byte, 1);
	errno = saved;
}

} // namespace

QuitSignals::QuitSignals()
{
	if (gPipe[0] < 0) {
		if (pipe2(gPipe, O_CLOEXEC) != 0)
			return; // no pipe: the signals keep their usual effect
		fcntl(gPipe[1], F_SETFL, fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
	}
	fWatcher = std::thread([this] { _Watch(); });
	for (int number : kSignals) {
		gCaught[number] = false;
		struct sigaction old = {};
		if (sigaction(number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
			continue;
		struct sigaction action = {};
		action.sa_handler = on_signal;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_RESTART;
		gCaught[number] = sigaction(number, &action, nullptr) == 0;
	}
}

QuitSignals::~QuitSignals()
{
	if (!fWatcher.joinable())
		return;
	{
		// Waits while the watcher writes the best times after a second signal (and the
		// process ends there).
		std::lock_guard<std::mutex> lock(fMutex);
		fStopping = true;
		for (int number : kSignals) {
			if (!gCaught[number])
				continue;
			struct sigaction action = {};
			action.sa_handler = on_late_signal;
			sigemptyset(&action.sa_mask);
			action.sa_flags = SA_RESTART;
			sigaction(number, &action, nullptr);
		}
	}
	unsigned char byte = kStop;
	while (write(gPipe[1], &byte, 1) < 0 && errno == EINTR) {
	}
	fWatcher.join();
}

// The thread "quit signals": blocks on the pipe; takes fMutex for what it does.
void
QuitSignals::_Watch()
{
	pthread_setname_np(pthread_self(), "quit signals");
	for (;;) {
		unsigned char byte = kStop;
		ssize_t got = read(gPipe[0], &byte, 1);
		if (got < 0 && errno == EINTR)
			continue;
		std::lock_guard<std::mutex> lock(fMutex);
		if (got != 1 || fStopping)
			return;
		if (byte == kStop)
			continue;
		if (++fCaught == 1) {
			be_app->PostMessage(B_QUIT_REQUESTED);
			continue;
		}
		// The quit is taking too long for whoever sent the second signal (a press held
		// on the board keeps the main window busy): the best times, then the end that the
		// signal asks for.
		gHighScores.Save();
		signal(byte, SIG_DFL);
		raise(byte);
		_exit(128 + byte);
	}
}

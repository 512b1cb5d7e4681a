// The entry function: the application object, the main window, the loop; and the best-times
// table, which loads once the command line has been read and saves after main returns (and,
// in the browser, at each change).
#include "AppIcon.h"
#include "CommandLine.h"
#include "MineWindow.h"
#include "QuitSignals.h"

#include <HighScores.h>

#include <Application.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// With standard output a pipe whose reader has gone, a message would raise SIGPIPE and end
// the game; ignored, the write fails and only the message is lost.
[[maybe_unused]] const bool gIgnoresBrokenPipe = signal(SIGPIPE, SIG_IGN) != SIG_ERR;

#ifndef __EMSCRIPTEN__
// A program started with standard input, output or error closed would get that number for
// the next file it opens, and its messages would go into the settings file or the display's
// connection: /dev/null holds the place.
void
hold_standard_descriptors()
{
	for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
		if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
			int held = open("/dev/null", O_RDWR);
			if (held >= 0 && held != fd)
				close(held);
		}
	}
}
#endif

#ifdef __EMSCRIPTEN__
// A browser tab is closed without the game quitting, so there the best times are written
// whenever they change. Elsewhere they are written at the end, as a killed game keeps the
// file as it was.
const bool kSavesScoresOnChange = true;
#else
const bool kSavesScoresOnChange = false;
#endif

} // namespace

HighScores gHighScores{HighScores::LoadLater{}};

int
main(int argc, char** argv)
{
	int exitStatus = 0;
	if (HandleCommandLine(argc, argv, &exitStatus))
		return exitStatus;
#ifndef __EMSCRIPTEN__
	// In the browser the standard descriptors are the runtime's own and no signal comes,
	// while each call on a descriptor there is a round trip to the page's thread before the
	// first frame: neither the descriptors' places are held nor the quit signals watched.
	hold_standard_descriptors();
#endif
	gHighScores.SetSavesOnChange(kSavesScoresOnChange);
	gHighScores.Load();
	InstallAppIcon();
	BApplication app("application/x-vnd.RQ-FieldWarden");
#ifndef __EMSCRIPTEN__
	QuitSignals signals;
#endif
	MineWindow::Open();
	app.Run();
	return 0;
}

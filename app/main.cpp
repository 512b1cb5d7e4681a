// The entry function: the application object, the main window, the loop; and the best-times
// table, which loads before main and saves after it returns.
#include "AppIcon.h"
#include "CommandLine.h"
#include "MineWindow.h"
#include "QuitSignals.h"

#include <HighScores.h>

#include <Application.h>

#include <csignal>

namespace {

// With standard output a pipe whose reader has gone, a message would raise SIGPIPE and end
// the game; ignored, the write fails and only the message is lost. Set before the table
// below, whose load may print the first message before main runs.
[[maybe_unused]] const bool gIgnoresBrokenPipe = signal(SIGPIPE, SIG_IGN) != SIG_ERR;

} // namespace

HighScores gHighScores;

int
main(int argc, char** argv)
{
	int exitStatus = 0;
	if (HandleCommandLine(argc, argv, &exitStatus))
		return exitStatus;
	InstallAppIcon();
	BApplication app("application/x-vnd.RQ-FieldWarden");
	QuitSignals signals;
	MineWindow::Open();
	app.Run();
	return 0;
}

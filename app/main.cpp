// The entry function: the application object, the main window, the loop; and the best-times
// table, which loads before main and saves after it returns.
#include "AppIcon.h"
#include "CommandLine.h"
#include "MineWindow.h"

#include <HighScores.h>

#include <Application.h>

HighScores gHighScores;

int
main(int argc, char** argv)
{
	int exitStatus = 0;
	if (HandleCommandLine(argc, argv, &exitStatus))
		return exitStatus;
	InstallAppIcon();
	BApplication app("application/x-vnd.RQ-FieldWarden");
	MineWindow::Open();
	app.Run();
	return 0;
}

// The entry function, and the best-times table, which loads before main and saves after it.
#include <HighScores.h>

#include <Application.h>

HighScores gHighScores;

int
main(int /*argc*/, char** /*argv*/)
{
	// FIXME: the main window joins once the board view is in.
	BApplication app("application/x-vnd.RQ-FieldWarden");
	return 0;
}

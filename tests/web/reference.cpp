// For the browser's end-to-end tests: the native game's pictures to compare the page with.
// Writes the Beginner window, as the headless backend draws it, to the PNG named by the first
// argument, and prints where its board lies in it (a line "board LEFT TOP").
#include <HighScores.h>
#include <MineWindow.h>

#include <Application.h>
#include <Headless.h>
#include <View.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The best times do not matter here: no file is read or written.
HighScores gHighScores{HighScores::NoFile{}};

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
		return 2;
	}
	setenv("FIELDWARDEN_BACKEND", "headless", 1);
	platform::test::use_virtual_clock();
	BApplication app("application/x-vnd.RQ-FieldWarden");
	MineWindow* window = MineWindow::Open();
	platform::test::settle();
	if (!window->Lock())
		return 1;
	BRect board = window->FindView("Main View")->Frame();
	window->Unlock();
	bool written = platform::test::write_png(window, argv[1]);
	printf("board %d %d\n", int(board.left) + 12, int(board.top) + 55);
	fflush(stdout);
	// No loop runs to take the window's quit: the process ends here, its threads with it.
	_exit(written ? 0 : 1);
}

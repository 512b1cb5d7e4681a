// For the browser's end-to-end tests: the native game's pictures to compare the page with, as
// the headless backend draws them, menus inside their window as the page shows them.
//   fw_web_reference DIR
//     DIR/beginner.png     the Beginner window
//     DIR/scores-menu.png  the same with its "Scores" menu open
//     DIR/custom.png       the "Custom Board" dialog as the Beginner board opens it
//     DIR/clear.png        the question that "Clear High Scores" asks
//     DIR/beginner.txt     where things lie in the window: lines "board X Y" (the board's
//                          top-left corner), "scores X Y" (the menu's title), "clear X Y"
//                          ("Clear High Scores" in the open menu) and "menu X Y" with
//                          "menu-end X Y" (the open menu's top-left and bottom-right pixels)
//     DIR/cannot-keep.png  what a record says where the storage refuses the best times
//   fw_web_reference --scores BEGINNER INTERMEDIATE EXPERT OUT.png
//     the best-times window showing those times
#include <GameDefs.h>
#include <HSWindow.h>
#include <HighScores.h>
#include <MineWindow.h>

#include <Alert.h>
#include <Application.h>
#include <Files.h>
#include <Headless.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <View.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace test = platform::test;

// The table starts at 999 three times and keeps no file.
HighScores gHighScores{HighScores::NoFile{}};

namespace {

BPoint
middle(BRect r)
{
	return BPoint(float(int((r.left + r.right) / 2)), float(int((r.top + r.bottom) / 2)));
}

BAlert*
last_alert()
{
	BAlert* last = nullptr;
	for (BWindow* shown : test::windows()) {
		if (auto* alert = dynamic_cast<BAlert*>(shown))
			last = alert;
	}
	return last;
}

// A table that writes at each change, in a settings folder whose store the storage refuses,
// as a private window's: its first record says once that the times cannot be kept.
bool
write_cannot_keep(const std::string& dir)
{
	std::string folder = dir + "/refused-settings";
	setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
	platform::files::ScopedFaults refused([](platform::files::Op op, const std::string&) {
		return op == platform::files::Op::Persist ? EACCES : 0;
	});
	HighScores table(HighScores::LoadLater{});
	table.SetSavesOnChange(true);
	table.Load();
	table.RecordTime(1, 5);
	test::settle();
	BAlert* said = last_alert();
	return said != nullptr && test::write_png(said, dir + "/cannot-keep.png");
}

bool
write_beginner(const std::string& dir)
{
	MineWindow* window = MineWindow::Open();
	test::settle();
	if (!window->Lock())
		return false;
	BRect board = window->FindView("Main View")->Frame();
	BMenuItem* scores = window->KeyMenuBar()->FindItem("Scores");
	BPoint title = window->KeyMenuBar()->ConvertToWindow(middle(scores->Frame()));
	window->Unlock();
	if (!test::write_png(window, dir + "/beginner.png"))
		return false;

	test::click(window, title);
	if (!window->Lock())
		return false;
	BMenu* menu = scores->Submenu();
	BPoint clear = menu->ConvertToWindow(middle(menu->FindItem("Clear High Scores")->Frame()));
	BRect menuFrame = menu->Frame();
	window->Unlock();
	if (!test::write_png(window, dir + "/scores-menu.png"))
		return false;
	// Escape closes the menu.
	test::key(window, "\x1b");

	window->PostMessage(MSG_CUSTOM_DIALOG);
	test::settle();
	BWindow* dialog = test::find_window("Custom Board");
	if (dialog == nullptr || !test::write_png(dialog, dir + "/custom.png"))
		return false;
	test::close_box(dialog);

	window->PostMessage(MSG_CLEAR_SCORES);
	test::settle();
	BAlert* question = last_alert();
	if (question == nullptr || !test::write_png(question, dir + "/clear.png"))
		return false;
	test::key(question, "\x1b");

	FILE* out = fopen((dir + "/beginner.txt").c_str(), "w");
	if (out == nullptr)
		return false;
	fprintf(out, "board %d %d\nscores %d %d\nclear %d %d\nmenu %d %d\nmenu-end %d %d\n",
			int(board.left) + 12, int(board.top) + 55, int(title.x), int(title.y), int(clear.x),
			int(clear.y), int(menuFrame.left), int(menuFrame.top), int(menuFrame.right),
			int(menuFrame.bottom));
	return fclose(out) == 0 && write_cannot_keep(dir);
}

bool
write_scores(const char* const times[3], const char* path)
{
	for (int32 level = 1; level <= 3; level++)
		gHighScores.RecordTime(level, int32(atoi(times[level - 1])));
	gHighScores.ShowWindow();
	test::settle();
	return test::write_png(gHSWindow.load(), path);
}

} // namespace

int
main(int argc, char** argv)
{
	bool scores = argc == 6 && std::string(argv[1]) == "--scores";
	if (argc != 2 && !scores) {
		fprintf(stderr, "usage: %s DIR | --scores BEGINNER INTERMEDIATE EXPERT OUT.png\n", argv[0]);
		return 2;
	}
	setenv("FIELDWARDEN_BACKEND", "headless", 1);
	test::use_virtual_clock();
	BApplication app("application/x-vnd.RQ-FieldWarden");
	// The page has no windows for menus: they are drawn inside their window.
	test::set_popups(false);
	bool written = scores ? write_scores(argv + 2, argv[5]) : write_beginner(argv[1]);
	fflush(stdout);
	// No loop runs to take the windows' quit: the process ends here, its threads with it.
	_exit(written ? 0 : 1);
}

// MineWindow: menus, levels, window size and the commands of the main window.
#include "MineWindow.h"

#include "CustomWindow.h"

#include <GameDefs.h>
#include <HighScores.h>
#include <MineView.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

namespace {

// The board view starts this far down, below a menu bar of the platform's usual height;
// the preset window sizes count on it.
const float kLayoutBarHeight = 19;

struct LevelPreset {
	int32 width;
	int32 height;
	int32 mines;
};
const LevelPreset kPresets[3] = {{8, 8, 10}, {16, 16, 40}, {30, 16, 99}};

BMenuItem*
command_item(const char* label, uint32 what, char shortcut)
{
	return new BMenuItem(label, new BMessage(what), shortcut, 0);
}

} // namespace

MineWindow::MineWindow(BRect frame)
	: BWindow(frame, "Fieldwarden", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
			  B_CURRENT_WORKSPACE),
	  fMineView(nullptr), fLevel(0), fWidth(0), fHeight(0), fMines(0), fBarDifference(0)
{
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "The Bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
								 B_ITEMS_IN_ROW, true);

	BMenu* game = new BMenu("Game", B_ITEMS_IN_COLUMN);
	game->AddItem(command_item("New Game", MSG_NEW_GAME, 'N'));
	game->AddSeparatorItem();
	fLevelItems[0] = command_item("Beginner", MSG_LEVEL_BEGINNER, '1');
	fLevelItems[1] = command_item("Intermediate", MSG_LEVEL_INTERMEDIATE, '2');
	fLevelItems[2] = command_item("Expert", MSG_LEVEL_EXPERT, '3');
	fLevelItems[3] = command_item("Custom...", MSG_CUSTOM_DIALOG, '4');
	for (BMenuItem* item : fLevelItems)
		game->AddItem(item);
	game->AddSeparatorItem();
	game->AddItem(command_item("Quit", B_QUIT_REQUESTED, 'Q'));
	bar->AddItem(game);

	BMenu* scores = new BMenu("Scores", B_ITEMS_IN_COLUMN);
	scores->AddItem(command_item("Show High Scores", MSG_SHOW_SCORES, 'S'));
	scores->AddSeparatorItem();
	scores->AddItem(command_item("Clear High Scores", MSG_CLEAR_SCORES, 0));
	bar->AddItem(scores);

	AddChild(bar);

	BRect viewFrame = frame;
	viewFrame.OffsetTo(0, 0);
	viewFrame.top = bar->Frame().bottom + 1;
	fBarDifference = viewFrame.top - kLayoutBarHeight;
	fMineView = new MineView(viewFrame, "Main View");
	AddChild(fMineView);
	// A board larger than the screen scrolls beneath the menu bar and the counters' panel,
	// which stay at the top with the board's upper frame.
	SetPinnedHeight(viewFrame.top + kBoardTop);
}

MineWindow::~MineWindow() {}

MineWindow*
MineWindow::Open()
{
	MineWindow* window = new MineWindow(BRect(200, 200, 300, 300));
	window->Show();
	// The window's thread runs already; the first game is set up under its lock.
	if (window->Lock()) {
		window->SetLevel(LEVEL_BEGINNER, 0, 0, 0);
		window->Unlock();
	}
	return window;
}

void
MineWindow::SetLevel(int32 level, int32 width, int32 height, int32 mines)
{
	fLevel = level;
	for (int32 i = 0; i < 4; i++)
		fLevelItems[i]->SetMarked(level == i + 1);
	if (level == LEVEL_CUSTOM) {
		fWidth = width;
		fHeight = height;
		fMines = mines;
	} else {
		const LevelPreset& preset = kPresets[level - 1];
		fWidth = preset.width;
		fHeight = preset.height;
		fMines = preset.mines;
	}
	ResizeTo(float(16 * fWidth + 23), float(16 * fHeight + 85) + fBarDifference);
	fMineView->NewGame(fLevel, fWidth, fHeight, fMines);
}

void
MineWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case MSG_LEVEL_BEGINNER:
	case MSG_LEVEL_INTERMEDIATE:
	case MSG_LEVEL_EXPERT:
		SetLevel(int32(message->what), 0, 0, 0);
		break;
	case MSG_NEW_GAME:
		SetLevel(fLevel, fWidth, fHeight, fMines);
		break;
	case MSG_CUSTOM_DIALOG:
		(new CustomWindow(this, fWidth, fHeight, fMines))->Show();
		break;
	case MSG_CUSTOM_APPLY: {
		int32 width = 0;
		int32 height = 0;
		int32 mines = 0;
		// The dialog checked the numbers; a message without them starts nothing.
		if (message->FindInt32("Width", &width) == B_OK &&
			message->FindInt32("Height", &height) == B_OK &&
			message->FindInt32("Mines", &mines) == B_OK &&
			CustomWindow::IsValidBoard(width, height, mines))
			SetLevel(LEVEL_CUSTOM, width, height, mines);
		break;
	}
	case MSG_SHOW_SCORES:
		gHighScores.ShowWindow();
		break;
	case MSG_CLEAR_SCORES:
		_ClearScores();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

void
MineWindow::_ClearScores()
{
	BAlert* alert = new BAlert("", "Are you sure that you want to clear the high scores?", "Cancel",
							   "Clear", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	if (alert->Go() == 1)
		gHighScores.Clear();
}

bool
MineWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

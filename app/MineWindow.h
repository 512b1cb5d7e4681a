// MineWindow: the main window, its menus, the level and board size, and the command dispatch.
#pragma once

#include <Window.h>

class BMenuItem;
class MineView;

class MineWindow : public BWindow {
public:
	// Builds the window with its menu bar, menus and board view; not yet shown.
	explicit MineWindow(BRect frame);
	virtual ~MineWindow();

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// Marks the level's item, sizes the window to the board and starts a new game.
	// `width`, `height` and `mines` count for LEVEL_CUSTOM only.
	void SetLevel(int32 level, int32 width, int32 height, int32 mines);

	// The start of the program: builds and shows the main window and puts it on Beginner.
	static MineWindow* Open();

	int32 Level() const { return fLevel; }
	int32 BoardWidth() const { return fWidth; }
	int32 BoardHeight() const { return fHeight; }
	int32 Mines() const { return fMines; }
	MineView* View() const { return fMineView; }
	BMenuItem* LevelItem(int32 index) const { return fLevelItems[index]; }

private:
	void _ClearScores();

	BMenuItem* fLevelItems[4];
	MineView* fMineView;
	int32 fLevel;
	int32 fWidth;
	int32 fHeight;
	int32 fMines;
	// How much taller our menu bar is than the 19 pixels the board layout counts on.
	float fBarDifference;
};

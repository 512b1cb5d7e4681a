// CustomWindow: the dialog that asks for a custom board's width, height and mines.
#pragma once

#include <Messenger.h>
#include <Window.h>

class BTextControl;

class CustomWindow : public BWindow {
public:
	CustomWindow(BWindow* mainWindow, int32 width, int32 height, int32 mines);
	virtual ~CustomWindow();

	// Checks the entries: valid ones go to the main window and the dialog closes; the first
	// invalid one is answered with an alert, set to its nearest bound, and the dialog stays.
	bool QuitRequested() override;

	// Reads a number as atoi does (leading blanks, one sign, digits up to the first other
	// character, 0 without digits); numbers beyond the int32 range read as its nearest end.
	static int32 ReadNumber(const char* text);
	static bool IsValidBoard(int32 width, int32 height, int32 mines);

	BTextControl* WidthControl() const { return fWidthControl; }
	BTextControl* HeightControl() const { return fHeightControl; }
	BTextControl* MinesControl() const { return fMinesControl; }

private:
	BMessenger fMainWindow;
	BTextControl* fWidthControl;
	BTextControl* fHeightControl;
	BTextControl* fMinesControl;
};

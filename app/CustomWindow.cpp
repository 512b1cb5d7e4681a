// CustomWindow: building the custom-board dialog and checking its entries.
#include "CustomWindow.h"

#include <GameDefs.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Button.h>
#include <Message.h>
#include <TextControl.h>
#include <View.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The largest width or height. At 999 * 999 = 998001 cells, width * height stays far within int32.
// QuitRequested repeats the number in its alert texts and resets, so they must change together.
const int32 kMaxSide = 999;

BTextControl*
number_control(BRect frame, const char* label, int32 value)
{
	// Sixteen bytes hold any int32: "-2147483648" takes 11 characters and the terminator.
	char text[16];
	snprintf(text, sizeof(text), "%d", int(value));
	return new BTextControl(frame, "", label, text, nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
							B_WILL_DRAW | B_NAVIGABLE);
}

void
show_alert(const char* text)
{
	BAlert* alert = new BAlert("", text, "Okay", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	// Go() without an invoker returns only once the alert is answered, so the caller corrects the
	// field afterwards.
	alert->Go();
}

void
set_number(BTextControl* control, int32 value)
{
	char text[16];
	snprintf(text, sizeof(text), "%d", int(value));
	control->SetText(text);
}

} // namespace

CustomWindow::CustomWindow(BWindow* mainWindow, int32 width, int32 height, int32 mines)
	: BWindow(BRect(100, 100, 300, 250), "Custom Board", B_TITLED_WINDOW,
			  B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
	  fMainWindow(mainWindow)
{
	BView* background = new BView(Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	AddChild(background);
	background->SetViewColor(200, 200, 200, 255);

	fWidthControl = number_control(BRect(10, 10, 180, 30), "Width", width);
	background->AddChild(fWidthControl);
	fHeightControl = number_control(BRect(10, 40, 180, 60), "Height", height);
	background->AddChild(fHeightControl);
	fMinesControl = number_control(BRect(10, 70, 180, 90), "Mines", mines);
	background->AddChild(fMinesControl);

	// The button's message goes to the window, its default target, so "Okay" and the window's
	// close button both end in QuitRequested.
	background->AddChild(new BButton(BRect(110, 105, 180, 130), "", "Okay",
									 new BMessage(B_QUIT_REQUESTED), B_FOLLOW_LEFT | B_FOLLOW_TOP,
									 B_WILL_DRAW | B_NAVIGABLE));
}

CustomWindow::~CustomWindow() {}

int32
CustomWindow::ReadNumber(const char* text)
{
	// strtoll skips the same blanks and takes the same sign as atoi, and reports overflow
	// instead of leaving it undefined.
	long long value = strtoll(text, nullptr, 10);
	// A plain cast could wrap into the valid range: 4294967297 would become 1. Clamped, it stays
	// too large and is rejected.
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return int32(value);
}

bool
CustomWindow::IsValidBoard(int32 width, int32 height, int32 mines)
{
	// The sides are tested first, so the product is computed only for sides up to 999 and can't
	// overflow.
	return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide && mines >= 1 &&
		   mines <= width * height;
}

bool
CustomWindow::QuitRequested()
{
	int32 width = ReadNumber(fWidthControl->Text());
	if (width < 1 || width > kMaxSide) {
		show_alert("Width must be an integer between 1 and 999.");
		// Text without digits reads as 0 and becomes "1"; 1200 becomes "999".
		fWidthControl->SetText(width < 1 ? "1" : "999");
		return false;
	}
	int32 height = ReadNumber(fHeightControl->Text());
	if (height < 1 || height > kMaxSide) {
		show_alert("Height must be an integer between 1 and 999.");
		fHeightControl->SetText(height < 1 ? "1" : "999");
		return false;
	}
	// Both sides are at most 999 here, so the product fits easily.
	int32 mines = ReadNumber(fMinesControl->Text());
	if (mines < 1 || mines > width * height) {
		show_alert("Mines must be an integer between 1 and Width*Height.");
		// The upper bound follows the sides just read: 100 mines on 8 x 8 become 64.
		set_number(fMinesControl, mines < 1 ? 1 : width * height);
		return false;
	}

	BMessage apply(MSG_CUSTOM_APPLY);
	// MineWindow looks the numbers up by these exact names and ignores a message lacking one.
	apply.AddInt32("Width", width);
	apply.AddInt32("Height", height);
	apply.AddInt32("Mines", mines);
	// Fails harmlessly when the main window has gone (the program is quitting).
	fMainWindow.SendMessage(&apply);
	return true;
}

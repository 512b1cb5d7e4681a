// HSWindow and the table's ShowWindow/CloseWindow: building and closing the best-times window.
#include "HSWindow.h"

#include "HighScores.h"

#include <AppDefs.h>
#include <Button.h>
#include <Font.h>
#include <Message.h>
#include <OS.h>
#include <StringView.h>
#include <View.h>

std::atomic<HSWindow*> gHSWindow{nullptr};

HSWindow::HSWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
	: BWindow(frame, title, type, flags, workspace)
{
}

// QuitRequested lets go of the pointer as soon as the window agrees to close; a window quit
// without being asked never passes there, and is deleted all the same.
HSWindow::~HSWindow()
{
	HSWindow* self = this;
	gHSWindow.compare_exchange_strong(self, nullptr);
}

bool
HSWindow::QuitRequested()
{
	gHSWindow.store(nullptr);
	return true;
}

void
HighScores::ShowWindow()
{
	if (gHSWindow.load() != nullptr)
		CloseWindow();

	BRect frame(100, 100, 300, 245);
	HSWindow* window = new HSWindow(frame, "High Scores", B_TITLED_WINDOW,
									B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE);
	gHSWindow.store(window);

	frame.OffsetTo(0, 0);
	float right = frame.right;
	BView* background = new BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	background->SetViewColor(200, 200, 200, 255);
	window->AddChild(background);

	struct Row {
		const char* label;
		int32 best;
		BStringView** view;
	};
	const Row rows[] = {
		{"Beginner", fBeginner, &fBeginnerView},
		{"Intermediate", fIntermediate, &fIntermediateView},
		{"Expert", fExpert, &fExpertView},
	};
	float top = 10;
	for (const Row& row : rows) {
		BStringView* label = new BStringView(BRect(10, top, 100, top + 20), "", row.label,
											 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
		label->SetFont(be_bold_font, B_FONT_ALL);
		background->AddChild(label);

		char text[kTimeTextSize];
		FormatTime(row.best, text);
		BStringView* value = new BStringView(BRect(150, top, right - 10, top + 20), "", text,
											 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
		*row.view = value;
		value->SetFont(be_bold_font, B_FONT_ALL);
		value->SetAlignment(B_ALIGN_RIGHT);
		background->AddChild(value);
		top += 30;
	}

	BMessage* okay = new BMessage(B_QUIT_REQUESTED);
	BButton* button = new BButton(BRect(right - 70, 105, right - 10, 135), "", "Okay", okay,
								  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	background->AddChild(button);

	window->Show();
}

// Waits for the old window's thread, which ends once the window has agreed and is deleted. That
// thread never needs the main window's lock, which the caller holds.
void
HighScores::CloseWindow()
{
	HSWindow* window = gHSWindow.load();
	// Lock() fails, without touching the window, once it has quit.
	if (window == nullptr || !window->Lock())
		return;
	thread_id thread = window->Thread();
	window->PostMessage(B_QUIT_REQUESTED);
	window->Unlock();
	status_t ignored;
	wait_for_thread(thread, &ignored);
}

// A small program on the kits for the end-to-end test of the controls: a 300 x 160 window
// "Controls" at (40, 30) with a menu bar, a text control and a button that asks a question.
//
//   "File":    "Hello" (Ctrl+H), "Show Text" (Ctrl+T), "Ask" (Ctrl+K), separator, "Quit" (Ctrl+Q)
//   "Options": "Marked" (Ctrl+M), which toggles its check mark
//   a text control "Name" at (10, 30)-(290, 50), a button "Ask..." at (200, 120)-(290, 145)
//
// The question is an alert titled "Question" with "Cancel" (Escape) and "Go on" (the
// default), asked with Go() on the window's thread, as the game asks its own.
//
// Output, one line each, flushed: "ready", "menu Hello", "text TEXT", "marked 0|1",
// "alert INDEX", and "quit" when the window is closed; the program then ends with status 0.
#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include <cstdio>

namespace {

enum : uint32 {
	kHello = 1,
	kShowText = 2,
	kAsk = 3,
	kMarked = 4,
};

class DemoWindow : public BWindow {
public:
	DemoWindow()
		: BWindow(BRect(40, 30, 339, 189), "Controls", B_TITLED_WINDOW,
				  B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		auto* bar = new BMenuBar(BRect(0, 0, 0, 0), "The Bar");
		auto* file = new BMenu("File");
		file->AddItem(new BMenuItem("Hello", new BMessage(kHello), 'H'));
		file->AddItem(new BMenuItem("Show Text", new BMessage(kShowText), 'T'));
		file->AddItem(new BMenuItem("Ask", new BMessage(kAsk), 'K'));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
		bar->AddItem(file);
		auto* options = new BMenu("Options");
		fMarked = new BMenuItem("Marked", new BMessage(kMarked), 'M');
		options->AddItem(fMarked);
		bar->AddItem(options);
		AddChild(bar);

		auto* background = new BView(BRect(0, bar->Frame().bottom + 1, 299, 159), "",
									 B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		background->SetViewColor(200, 200, 200);
		AddChild(background);
		BRect field(10, 30, 290, 50);
		field.OffsetBy(0, -background->Frame().top);
		fText = new BTextControl(field, "", "Name", "", nullptr);
		background->AddChild(fText);
		BRect button(200, 120, 290, 145);
		button.OffsetBy(0, -background->Frame().top);
		background->AddChild(new BButton(button, "", "Ask...", new BMessage(kAsk)));
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kHello:
			Say("menu Hello");
			break;
		case kShowText:
			printf("text %s\n", fText->Text());
			fflush(stdout);
			break;
		case kMarked:
			fMarked->SetMarked(!fMarked->IsMarked());
			Say(fMarked->IsMarked() ? "marked 1" : "marked 0");
			break;
		case kAsk: {
			auto* alert = new BAlert("Question", "Do you want to go on? The answer is printed.",
									 "Cancel", "Go on", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
			alert->SetShortcut(0, B_ESCAPE);
			int32 index = alert->Go();
			printf("alert %d\n", int(index));
			fflush(stdout);
			break;
		}
		default:
			BWindow::MessageReceived(message);
		}
	}

	bool QuitRequested() override
	{
		Say("quit");
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	static void Say(const char* line)
	{
		puts(line);
		fflush(stdout);
	}

	BTextControl* fText;
	BMenuItem* fMarked;
};

} // namespace

int
main()
{
	BApplication app("application/x-vnd.fieldwarden-controls-demo");
	auto* window = new DemoWindow();
	window->Show();
	puts("ready");
	fflush(stdout);
	app.Run();
	return 0;
}

// A small program on the kits for the end-to-end tests: a window with known pixels that
// reports its presses and keys on standard output.
//
//   fw_probe                 an 80 x 60 window "Probe" at (40, 30): a bevel, colour fields
//   fw_probe --at X Y        the same at (X, Y)
//   fw_probe --big W H       a W x H window "Probe" at (0, 0) with a grid of 16-pixel cells:
//                            lines at multiples of 16 are black, cell (cx, cy) is
//                            (2 cx, 2 cy, 200) inside
//
// Each press draws a 3 x 3 marker around it in its button's colour (not on the grid).
//
// Output, one line each, flushed: "time T" at start (time(), for the LD_PRELOAD shim),
// "MouseDown X Y BUTTONS CLICKS" in view coordinates, "KeyDown HEXBYTES MODIFIERS",
// "QuitRequested" when the close box is used; the program then ends with status 0.
// Key "h" draws an orange field at (60, 40)-(69, 49) and then holds the window's lock for
// 3 s ("HoldDone"); key "g" polls GetMouse with the lock held until a button is down
// ("GetMouse X Y BUTTONS"). The window carries a 16 x 16 icon, (16 x, 16 y, 0x80) at
// (x, y); key "i" replaces it with a plain green 32 x 32 one. Key "t" stops the application's
// thread, the one that presents through SDL, until the program gets SIGUSR1 ("MainHeld",
// "MainFree"), and meanwhile another thread draws as a clock does, locking the window and
// letting it go each time: 0.1 s later a purple field at (34, 22)-(43, 30), 0.1 s later a
// green one at (3, 31)-(76, 56), then at once a teal one at (46, 22)-(55, 30) ("TickDrawn").
#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <WindowIcon.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr rgb_color kViewColor = {192, 192, 192, 255};
constexpr uint32 kMsgHoldMain = four_cc('h', 'o', 'l', 'd');

volatile sig_atomic_t gMainFree = 0;

void
free_main(int)
{
	gMainFree = 1;
}

struct Marker {
	BPoint where;
	rgb_color color;
};

rgb_color
marker_color(int32 buttons)
{
	switch (buttons) {
	case B_PRIMARY_MOUSE_BUTTON:
		return make_color(255, 255, 0);
	case B_SECONDARY_MOUSE_BUTTON:
		return make_color(0, 255, 255);
	case B_TERTIARY_MOUSE_BUTTON:
		return make_color(255, 0, 255);
	default:
		return make_color(0, 0, 0);
	}
}

// A width x width icon: `fill` everywhere, or with fill 0 the colour (16 x, 16 y, 0x80).
void
set_icon(int width, uint32_t fill)
{
	std::vector<uint32_t> argb(size_t(width) * width);
	for (int y = 0; y < width; y++) {
		for (int x = 0; x < width; x++) {
			argb[size_t(y) * width + x] =
				fill != 0 ? fill
						  : 0xff000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x80;
		}
	}
	platform::set_window_icon_argb(argb.data(), width, width);
}

class ProbeView : public BView {
public:
	ProbeView(BRect frame, bool grid)
		: BView(frame, "probe", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fGrid(grid)
	{
		SetViewColor(kViewColor);
	}

	void AttachedToWindow() override { MakeFocus(true); }

	void Draw(BRect update) override
	{
		if (fGrid)
			_DrawGrid(update);
		else
			_DrawFields();
		for (const Marker& marker : fMarkers)
			_DrawMarker(marker);
	}

	void MouseDown(BPoint where) override
	{
		int32 buttons = 0, clicks = 0;
		if (BMessage* message = Window()->CurrentMessage()) {
			message->FindInt32("buttons", &buttons);
			message->FindInt32("clicks", &clicks);
		}
		printf("MouseDown %d %d %d %d\n", int(where.x), int(where.y), int(buttons), int(clicks));
		fflush(stdout);
		if (fGrid)
			return;
		fMarkers.push_back({where, marker_color(buttons)});
		_DrawMarker(fMarkers.back());
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		int32 modifiers = 0;
		if (BMessage* message = Window()->CurrentMessage())
			message->FindInt32("modifiers", &modifiers);
		printf("KeyDown ");
		for (int32 i = 0; i < numBytes; i++)
			printf("%02x", unsigned(uchar(bytes[i])));
		printf(" %d\n", int(modifiers));
		fflush(stdout);
		if (numBytes == 1 && bytes[0] == 'h')
			_Hold();
		else if (numBytes == 1 && bytes[0] == 'g')
			_WaitForPress();
		else if (numBytes == 1 && bytes[0] == 'i')
			set_icon(32, 0xff00ff00);
		else if (numBytes == 1 && bytes[0] == 't')
			be_app->PostMessage(kMsgHoldMain);
	}

private:
	// Draws, then keeps the window locked for 3 s: the drawing must show meanwhile.
	void _Hold()
	{
		SetHighColor(255, 128, 0);
		FillRect(BRect(60, 40, 69, 49));
		snooze(3000000);
		printf("HoldDone\n");
		fflush(stdout);
	}

	// Polls the pointer with the window locked until a button is down (at most 10 s).
	void _WaitForPress()
	{
		for (int i = 0; i < 1000; i++) {
			BPoint where;
			uint32 buttons = 0;
			GetMouse(&where, &buttons, false);
			if (buttons != 0) {
				printf("GetMouse %d %d %d\n", int(where.x), int(where.y), int(buttons));
				fflush(stdout);
				return;
			}
			snooze(10000);
		}
		printf("GetMouse none\n");
		fflush(stdout);
	}

	void _DrawFields()
	{
		BRect b = Bounds();
		const rgb_color light = make_color(255, 255, 255);
		const rgb_color corner = make_color(200, 200, 200);
		const rgb_color shadow = make_color(150, 150, 150);
		BeginLineArray(15);
		for (int i = 0; i < 3; i++) {
			float l = b.left + i, t = b.top + i, r = b.right - i, bt = b.bottom - i;
			AddLine(BPoint(l, t), BPoint(r, t), light);
			AddLine(BPoint(l, t), BPoint(l, bt), light);
			AddLine(BPoint(r, t), BPoint(r, bt), shadow);
			AddLine(BPoint(l, bt), BPoint(r, bt), shadow);
			AddLine(BPoint(r, t), BPoint(r, t), corner);
			AddLine(BPoint(l, bt), BPoint(l, bt), corner);
		}
		EndLineArray();

		SetHighColor(255, 0, 0);
		FillRect(BRect(10, 10, 19, 19));
		SetHighColor(0, 255, 0);
		FillRect(BRect(22, 10, 31, 19));
		SetHighColor(0, 0, 255);
		FillRect(BRect(34, 10, 43, 19));
		// One-pixel squares: any blur or half-pixel shift in scaling shows here.
		for (int y = 10; y < 18; y++) {
			for (int x = 50; x < 58; x++) {
				if ((x + y) % 2 == 0)
					SetHighColor(0, 0, 0);
				else
					SetHighColor(255, 255, 255);
				StrokeLine(BPoint(x, y), BPoint(x, y));
			}
		}
		SetHighColor(7, 0, 90);
		StrokeRect(BRect(10, 35, 29, 49));
	}

	void _DrawGrid(BRect update)
	{
		int left = int(update.left) / 16, right = int(update.right) / 16;
		int top = int(update.top) / 16, bottom = int(update.bottom) / 16;
		for (int cy = top; cy <= bottom; cy++) {
			for (int cx = left; cx <= right; cx++) {
				float x = cx * 16, y = cy * 16;
				SetHighColor(uint8(2 * cx), uint8(2 * cy), 200);
				FillRect(BRect(x + 1, y + 1, x + 15, y + 15));
				SetHighColor(0, 0, 0);
				StrokeLine(BPoint(x, y), BPoint(x + 15, y));
				StrokeLine(BPoint(x, y), BPoint(x, y + 15));
			}
		}
	}

	void _DrawMarker(const Marker& marker)
	{
		SetHighColor(marker.color);
		FillRect(
			BRect(marker.where.x - 1, marker.where.y - 1, marker.where.x + 1, marker.where.y + 1));
	}

	bool fGrid;
	std::vector<Marker> fMarkers;
};

// The drawing thread of key "t": the fields one after the other, each under its own lock. The
// first two come when a present is due (a display frame after the one before).
int32
draw_ticks(void* data)
{
	BWindow* window = static_cast<BWindow*>(data);
	const BRect fields[] = {BRect(34, 22, 43, 30), BRect(3, 31, 76, 56), BRect(46, 22, 55, 30)};
	const rgb_color colors[] = {make_color(128, 0, 128), make_color(0, 100, 0),
								make_color(0, 128, 128)};
	for (int i = 0; i < 3; i++) {
		if (i < 2)
			snooze(100000);
		if (!window->Lock())
			return 1;
		BView* view = window->ChildAt(0);
		view->SetHighColor(colors[i]);
		view->FillRect(fields[i]);
		window->Unlock();
	}
	printf("TickDrawn\n");
	fflush(stdout);
	return 0;
}

class ProbeApp : public BApplication {
public:
	ProbeApp() : BApplication("application/x-vnd.fieldwarden-probe") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgHoldMain) {
			BApplication::MessageReceived(message);
			return;
		}
		printf("MainHeld\n");
		fflush(stdout);
		gMainFree = 0;
		thread_id drawer = spawn_thread(draw_ticks, "ticks", B_NORMAL_PRIORITY, WindowAt(0));
		resume_thread(drawer);
		// At most a minute, should the signal never come.
		for (int i = 0; i < 6000 && gMainFree == 0; i++)
			snooze(10000);
		wait_for_thread(drawer, nullptr);
		printf("MainFree\n");
		fflush(stdout);
	}
};

class ProbeWindow : public BWindow {
public:
	ProbeWindow(BRect frame, bool grid)
		: BWindow(frame, "Probe", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		AddChild(new ProbeView(Bounds(), grid));
	}

	bool QuitRequested() override
	{
		printf("QuitRequested\n");
		fflush(stdout);
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};

bool
parse_number(const char* text, long low, long high, int* value)
{
	char* end = nullptr;
	long n = strtol(text, &end, 10);
	if (end == text || *end != '\0' || n < low || n > high)
		return false;
	*value = int(n);
	return true;
}

} // namespace

int
main(int argc, char** argv)
{
	bool grid = false;
	int width = 80, height = 60, left = 40, top = 30;
	if (argc == 4 && strcmp(argv[1], "--big") == 0) {
		grid = true;
		left = top = 0;
		if (!parse_number(argv[2], 16, 16000, &width) ||
			!parse_number(argv[3], 16, 16000, &height)) {
			fprintf(stderr, "fw_probe: sizes are 16 to 16000\n");
			return 2;
		}
	} else if (argc == 4 && strcmp(argv[1], "--at") == 0) {
		if (!parse_number(argv[2], 0, 4000, &left) || !parse_number(argv[3], 0, 4000, &top)) {
			fprintf(stderr, "fw_probe: positions are 0 to 4000\n");
			return 2;
		}
	} else if (argc != 1) {
		fprintf(stderr, "usage: fw_probe [--big WIDTH HEIGHT | --at LEFT TOP]\n");
		return 2;
	}
	printf("time %lld\n", (long long)time(nullptr));
	fflush(stdout);

	set_icon(16, 0);
	struct sigaction action = {};
	action.sa_handler = free_main;
	sigaction(SIGUSR1, &action, nullptr);
	ProbeApp app;
	BRect frame(left, top, left + width - 1, top + height - 1);
	(new ProbeWindow(frame, grid))->Show();
	app.Run();
	return 0;
}

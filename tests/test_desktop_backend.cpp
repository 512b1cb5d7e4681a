// The desktop backend's own part, beyond the contract every backend passes: windows dragged by
// their title, closed by their close box, raised and focused by a press, kept from their
// windows by an alert, kept on a desktop that changes size; the page's keys, touches and
// visibility. Input comes through the seam in device pixels, as the page pushes it.
#include "../platform/backend/Backend.h"
#include "../platform/backend/desktop/Screen.h"

#include "BackendTest.h"

#include <Application.h>
#include <Headless.h>
#include <InputCodes.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace test = platform::test;
using platform::desktop::Input;

// Where the frame sits around a window's content on the desktop.
constexpr int kBorder = 1;
constexpr int kTitle = 20;

// A view that fills its window in one colour and keeps the presses and keys it gets.
class Recorder : public BView {
public:
	Recorder(BRect frame, rgb_color color)
		: BView(frame, "recorder", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE)
	{
		SetViewColor(color);
	}
	void MouseDown(BPoint) override
	{
		fPresses++;
		bool touch = false;
		if (BMessage* message = Window()->CurrentMessage())
			message->FindBool("be:touch", &touch);
		fTouches += touch ? 1 : 0;
	}
	void KeyDown(const char* bytes, int32) override
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fKeys += bytes;
	}
	std::string Keys()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fKeys;
	}
	std::atomic<int> fPresses{0};
	std::atomic<int> fTouches{0}; // presses marked as a finger's

private:
	std::mutex fMutex;
	std::string fKeys;
};

// A window that counts how often its close box asked, and stays.
class Stubborn : public BWindow {
public:
	Stubborn(BRect frame) : BWindow(frame, "Stubborn", B_TITLED_WINDOW, 0) {}
	bool QuitRequested() override
	{
		fAsked++;
		return false;
	}
	std::atomic<int> fAsked{0};
};

bool
same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class DesktopBackend : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		if (IsSkipped())
			return;
		test::use_virtual_clock();
		fApp = std::make_unique<BApplication>("application/x-vnd.fieldwarden-test");
	}
	void TearDown() override
	{
		BackendTest::TearDown();
		fApp.reset();
	}

	// A shown window of `frame` whose whole content is one recording view.
	BWindow* Open(BRect frame, rgb_color color, Recorder** recorder,
				  window_type type = B_TITLED_WINDOW)
	{
		auto* window = new BWindow(frame, "Window", type, 0);
		*recorder = new Recorder(window->Bounds(), color);
		window->AddChild(*recorder);
		(*recorder)->MakeFocus();
		window->Show();
		test::settle();
		return window;
	}

	// Input at desktop point (x, y), in the middle of its block of device pixels.
	void Push(Input::Kind kind, int x, int y, uint32 buttons = 0)
	{
		int scale = GetParam().scale;
		Input input;
		input.kind = kind;
		input.x = x * scale + scale / 2;
		input.y = y * scale + scale / 2;
		input.buttons = buttons;
		platform::desktop::push(input);
		test::settle();
	}
	void Click(int x, int y)
	{
		Push(Input::PointerDown, x, y, B_PRIMARY_MOUSE_BUTTON);
		Push(Input::PointerUp, x, y);
	}
	// A left press at `from`, moved to `to` and released there.
	void Drag(BPoint from, BPoint to)
	{
		Push(Input::PointerDown, int(from.x), int(from.y), B_PRIMARY_MOUSE_BUTTON);
		Push(Input::PointerMove, int(to.x), int(to.y), B_PRIMARY_MOUSE_BUTTON);
		Push(Input::PointerUp, int(to.x), int(to.y));
	}
	void Key(const char* bytes)
	{
		Input input;
		input.kind = Input::Key;
		strncpy(input.bytes, bytes, sizeof(input.bytes) - 1);
		platform::desktop::push(input);
		test::settle();
	}
	void Page(Input::Kind kind, bool on)
	{
		Input input;
		input.kind = kind;
		input.on = on;
		platform::desktop::push(input);
		test::settle();
	}
	// The point of the window's title bar `dx` pixels from its left end.
	static BPoint Title(BWindow* window, int dx = 4)
	{
		BRect frame = window->Frame();
		return BPoint(frame.left + float(dx), frame.top - float(kTitle) / 2);
	}
	static BPoint CloseBox(BWindow* window)
	{
		BRect frame = window->Frame();
		return BPoint(frame.right - 3 - 6, frame.top - float(kTitle) / 2);
	}

	std::unique_ptr<BApplication> fApp;
};

constexpr rgb_color kRed = {220, 40, 40, 255};
constexpr rgb_color kGreen = {40, 180, 40, 255};
constexpr rgb_color kBlue = {40, 40, 220, 255};

// A window shown on a desktop already presented comes with its whole frame: the border on
// each side, the title bar and the close box.
TEST_P(DesktopBackend, AWindowIsShownWithItsWholeFrame)
{
	Recorder* view;
	Open(BRect(10, 30, 49, 59), kRed, &view);
	rgb_color desktop = test::screen_pixel(300, 300);
	BWindow* window = Open(BRect(200, 200, 299, 259), kBlue, &view);
	rgb_color border = test::screen_pixel(199, 230);
	EXPECT_FALSE(same(border, desktop));
	const struct {
		const char* what;
		int x, y;
	} edges[] = {{"top", 250, 200 - kTitle}, {"right", 300, 230}, {"bottom", 250, 260}};
	for (const auto& e : edges)
		EXPECT_TRUE(same(test::screen_pixel(e.x, e.y), border)) << e.what;
	BPoint bar = Title(window, 50), box = CloseBox(window);
	rgb_color title = test::screen_pixel(int(bar.x), int(bar.y));
	EXPECT_FALSE(same(title, desktop));
	EXPECT_FALSE(same(title, border));
	EXPECT_FALSE(same(test::screen_pixel(int(box.x), int(box.y)), title));
}

// A drag by the title moves the window with the pointer, never its content's view, and never
// farther than keeps the whole window on the desktop (1920 x 1080 usable).
TEST_P(DesktopBackend, ADragByTheTitleMovesTheWindowAndKeepsItOnTheDesktop)
{
	const struct {
		const char* what;
		int dx, dy;
		float left, top; // where the content's top-left ends up
	} cases[] = {
		{"right and down", 150, 80, 350, 280},
		{"past the top-left corner", -5000, -5000, kBorder, kTitle},
		{"past the bottom-right corner", 5000, 5000, 1920 - 100 + kBorder, 1080 - 60 + kTitle},
	};
	for (const auto& c : cases) {
		Recorder* view;
		BWindow* window = Open(BRect(200, 200, 299, 259), kRed, &view);
		rgb_color desktop = test::screen_pixel(210, 200 - kTitle - 5);
		BPoint from = Title(window);
		Drag(from, from + BPoint(float(c.dx), float(c.dy)));
		EXPECT_EQ(window->Frame().left, c.left) << c.what;
		EXPECT_EQ(window->Frame().top, c.top) << c.what;
		EXPECT_TRUE(same(test::pixel(window, 5, 5), kRed)) << c.what;
		EXPECT_TRUE(same(test::screen_pixel(int(c.left) + 5, int(c.top) + 5), kRed)) << c.what;
		EXPECT_TRUE(same(test::screen_pixel(205, 205), desktop)) << c.what << ": left behind";
		EXPECT_EQ(view->fPresses.load(), 0) << c.what;
		fwtest::QuitWindows();
	}
}

// The close box asks the window to close when the press that began on it ends on it.
TEST_P(DesktopBackend, TheCloseBoxAsksOnlyForAPressThatBeginsAndEndsOnIt)
{
	const struct {
		const char* what;
		bool pressOnBox, releaseOnBox;
		int asked;
	} cases[] = {
		{"pressed and released on it", true, true, 1},
		{"released beside it", true, false, 0},
		{"pressed on the title, released on it", false, true, 0},
	};
	for (const auto& c : cases) {
		auto* window = new Stubborn(BRect(300, 300, 499, 399));
		window->Show();
		test::settle();
		BPoint box = CloseBox(window), title = Title(window, 40);
		BPoint from = c.pressOnBox ? box : title, to = c.releaseOnBox ? box : title;
		Push(Input::PointerDown, int(from.x), int(from.y), B_PRIMARY_MOUSE_BUTTON);
		Push(Input::PointerUp, int(to.x), int(to.y));
		EXPECT_EQ(window->fAsked.load(), c.asked) << c.what;
		if (window->Lock())
			window->Quit();
		test::settle();
	}
}

// A press raises its window over the others and gives it the keys; the page losing the
// keyboard dims the title bar of the window that has them.
TEST_P(DesktopBackend, APressRaisesItsWindowAndKeysGoToTheFrontOne)
{
	Recorder *back, *front;
	BWindow* first = Open(BRect(100, 100, 299, 199), kRed, &back);
	BWindow* second = Open(BRect(200, 150, 399, 249), kGreen, &front);
	EXPECT_TRUE(same(test::screen_pixel(250, 180), kGreen)) << "the window shown last is in front";
	Key("x");
	Click(110, 110);
	EXPECT_EQ(back->fPresses.load(), 1);
	EXPECT_TRUE(same(test::screen_pixel(250, 180), kRed)) << "the pressed window came forward";
	Key("y");
	EXPECT_EQ(front->Keys(), "x");
	EXPECT_EQ(back->Keys(), "y");

	BPoint bar = Title(first, 20);
	rgb_color focused = test::screen_pixel(int(bar.x), int(bar.y));
	Page(Input::Focus, false);
	EXPECT_FALSE(same(test::screen_pixel(int(bar.x), int(bar.y)), focused));
	Page(Input::Focus, true);
	EXPECT_TRUE(same(test::screen_pixel(int(bar.x), int(bar.y)), focused));

	// Closing the front window gives the keys back to the one behind.
	if (first->Lock())
		first->Quit();
	test::settle();
	Key("z");
	EXPECT_EQ(front->Keys(), "xz");
	(void)second;
}

// A modal window keeps every press and key from the window it came for, which a press brings
// it forward over, and from nothing else.
TEST_P(DesktopBackend, AModalWindowKeepsInputFromTheWindowItCameFor)
{
	Recorder *other, *owner, *modal;
	Open(BRect(1000, 100, 1199, 199), kBlue, &other);
	Open(BRect(100, 100, 299, 199), kRed, &owner);
	BWindow* alert = Open(BRect(150, 300, 349, 379), kGreen, &modal, B_MODAL_WINDOW);
	Click(120, 120);
	EXPECT_EQ(owner->fPresses.load(), 0);
	Key("a");
	EXPECT_EQ(modal->Keys(), "a") << "the press on its window left the keys with the alert";
	Drag(Title(alert), Title(alert) + BPoint(0, -250));
	EXPECT_TRUE(same(test::screen_pixel(200, 120), kGreen)) << "the alert lies over its window";
	Click(120, 120);
	EXPECT_EQ(owner->fPresses.load(), 0);
	Click(1010, 110);
	EXPECT_EQ(other->fPresses.load(), 1) << "another window takes presses";
	Key("b");
	EXPECT_EQ(other->Keys(), "b");
	if (alert->Lock())
		alert->Quit();
	test::settle();
	Click(120, 120);
	EXPECT_EQ(owner->fPresses.load(), 1) << "once the alert is gone";
}

// A desktop that changes size (and scale, as when the page moves to another monitor) keeps
// every window on it, at the place nearest to where it was; a larger one moves nothing.
TEST_P(DesktopBackend, AResizedDesktopKeepsEveryWindowOnIt)
{
	Recorder* view;
	BWindow* window = Open(BRect(5000, 5000, 5099, 5059), kRed, &view);
	int scale = GetParam().scale;
	const struct {
		int width, height, scale; // the usable area in window pixels
		float left, top;          // where the content's top-left is then
	} steps[] = {
		{800, 600, scale, 800 - 100 + kBorder, 600 - 60 + kTitle},
		{400, 300, 3 - scale, 400 - 100 + kBorder, 300 - 60 + kTitle},
		{1920, 1080, scale, 400 - 100 + kBorder, 300 - 60 + kTitle},
	};
	for (const auto& s : steps) {
		Input input;
		input.kind = Input::Resize;
		input.width = (s.width + 2 * kBorder) * s.scale;
		input.height = (s.height + kTitle + kBorder) * s.scale;
		input.scale = s.scale;
		platform::desktop::push(input);
		test::settle();
		EXPECT_EQ(window->Frame().left, s.left) << s.width << " x " << s.height;
		EXPECT_EQ(window->Frame().top, s.top) << s.width << " x " << s.height;
		EXPECT_TRUE(same(test::pixel(window, 99, 59), kRed)) << s.width << " x " << s.height;
	}
	(void)view;
}

// While the page is hidden nothing is presented; shown again, the desktop is presented whole,
// with what was drawn meanwhile.
TEST_P(DesktopBackend, AHiddenPagePresentsNothingUntilItIsShown)
{
	Recorder* view;
	BWindow* window = Open(BRect(100, 100, 199, 199), kRed, &view);
	Page(Input::Visibility, false);
	ASSERT_TRUE(window->Lock());
	view->SetViewColor(kBlue);
	view->Invalidate();
	window->Unlock();
	test::settle();
	EXPECT_TRUE(same(test::pixel(window, 5, 5), kRed));
	Page(Input::Visibility, true);
	EXPECT_TRUE(same(test::pixel(window, 5, 5), kBlue));
}

// One finger acts as the left button, its presses marked as a finger's; another finger
// meanwhile is passed by, and a touch the browser takes back ends its press where it does
// nothing.
TEST_P(DesktopBackend, OneTouchActsAsTheLeftButton)
{
	Recorder* view;
	Open(BRect(100, 100, 299, 199), kRed, &view);
	auto touch = [&](Input::Kind kind, int id, int x, int y) {
		int scale = GetParam().scale;
		Input input;
		input.kind = kind;
		input.touch = id;
		input.x = x * scale;
		input.y = y * scale;
		platform::desktop::push(input);
		test::settle();
	};
	touch(Input::TouchStart, 7, 150, 150);
	touch(Input::TouchStart, 8, 160, 150);
	touch(Input::TouchEnd, 8, 160, 150);
	touch(Input::TouchEnd, 7, 150, 150);
	EXPECT_EQ(view->fPresses.load(), 1) << "the second finger pressed nothing";
	touch(Input::TouchStart, 9, 150, 150);
	touch(Input::TouchCancel, 9, 150, 150);
	touch(Input::TouchStart, 10, 150, 150);
	touch(Input::TouchEnd, 10, 150, 150);
	EXPECT_EQ(view->fPresses.load(), 3) << "a cancelled touch leaves no button held";
	EXPECT_EQ(view->fTouches.load(), 3) << "each press is marked as a finger's";
	Click(150, 150);
	EXPECT_EQ(view->fTouches.load(), 3) << "a click is not";
}

// The application's loop presents at most once a display frame: what is drawn within one
// frame of the last present waits for the next, and comes then as one picture.
TEST_P(DesktopBackend, TheLoopPresentsAtMostOnceADisplayFrame)
{
	Recorder* view;
	BWindow* window = Open(BRect(100, 100, 199, 199), kRed, &view);
	int before = test::frames(window);
	test::hold_display(true);
	for (rgb_color color : {kGreen, kBlue}) {
		ASSERT_TRUE(window->Lock());
		view->SetHighColor(color);
		view->FillRect(BRect(0, 0, 9, 9));
		window->Unlock();
		test::settle();
		platform::backend().pump(0);
		EXPECT_EQ(test::frames(window), before) << "within the frame";
	}
	test::advance(16667);
	platform::backend().pump(0);
	EXPECT_EQ(test::frames(window), before + 1) << "at the next frame, both drawings at once";
	test::hold_display(false);
	EXPECT_TRUE(same(test::pixel(window, 5, 5), kBlue));
}

// Whatever the page sends, the desktop keeps answering: sizes and scales out of range, points
// far off it, buttons it has not, a key's text without its end, touches never begun.
TEST_P(DesktopBackend, AnyInputLeavesTheDesktopAnswering)
{
	Recorder* view;
	BWindow* window = Open(BRect(100, 100, 299, 199), kRed, &view);
	auto input = [](Input::Kind kind) {
		Input in;
		in.kind = kind;
		return in;
	};
	std::vector<Input> inputs;
	for (auto [w, h, scale] : {std::tuple{0, 0, 0}, {-5, -7, -3}, {1, 1, 99}, {3, 2, 1}}) {
		Input in = input(Input::Resize);
		in.width = w;
		in.height = h;
		in.scale = scale;
		inputs.push_back(in);
	}
	for (auto kind : {Input::PointerDown, Input::PointerMove, Input::PointerUp, Input::Wheel,
					  Input::PointerUp}) {
		for (int far : {INT_MIN, INT_MAX}) {
			Input in = input(kind);
			in.x = in.y = in.dx = in.dy = far;
			in.buttons = 0xffffffff;
			in.clicks = far;
			inputs.push_back(in);
		}
	}
	Input key = input(Input::Key);
	memset(key.bytes, 'k', sizeof(key.bytes));
	inputs.push_back(key);
	memset(key.bytes, 0xff, sizeof(key.bytes));
	inputs.push_back(key);
	for (auto kind : {Input::TouchEnd, Input::TouchCancel, Input::TouchMove}) {
		Input in = input(kind);
		in.touch = -1;
		inputs.push_back(in);
	}
	inputs.push_back(input(Input::Kind(200)));
	for (const Input& in : inputs)
		platform::desktop::push(in);
	test::settle();

	int scale = GetParam().scale;
	Input back = input(Input::Resize);
	back.width = (1920 + 2 * kBorder) * scale;
	back.height = (1080 + kTitle + kBorder) * scale;
	back.scale = scale;
	platform::desktop::push(back);
	test::settle();
	BRect frame = window->Frame();
	Click(int(frame.left) + 20, int(frame.top) + 20);
	EXPECT_EQ(view->fPresses.load(), 1);
	EXPECT_TRUE(same(test::pixel(window, 5, 5), kRed));
	EXPECT_EQ(test::surface_width(window), 200);
}

std::vector<test::ContractBackend>
DesktopBackends()
{
	std::vector<test::ContractBackend> list;
	for (const auto& backend : test::contract_backends()) {
		if (std::string(backend.backend) == "desktop")
			list.push_back(backend);
	}
	return list;
}

INSTANTIATE_TEST_SUITE_P(Backends, DesktopBackend, ::testing::ValuesIn(DesktopBackends()),
						 fwtest::BackendName);

// The page's KeyboardEvent as the kits' key: typing keeps the character the layout made, a
// shortcut takes its key's own letter or digit, the named keys their codes.
TEST(DesktopKeys, ThePagesKeysBecomeTheKitsKeys)
{
	using platform::desktop::kit_modifiers;
	const uint32 ctrl = kit_modifiers(false, true, false, false);
	const uint32 alt = kit_modifiers(false, false, true, false);
	const uint32 shift = kit_modifiers(true, false, false, false);
	const struct {
		const char* key;
		const char* code;
		uint32 modifiers;
		bool taken;
		const char* bytes;
		uint32 delivered; // modifiers
		int32 rawKey;
	} cases[] = {
		{"a", "KeyA", 0, true, "a", 0, 0},
		{"A", "KeyA", shift, true, "A", B_SHIFT_KEY, 0},
		{"\xc3\xa9", "Digit2", 0, true, "\xc3\xa9", 0, 0},
		{"n", "KeyN", ctrl, true, "n", ctrl, 0},
		{"N", "KeyN", ctrl | shift, true, "n", ctrl | shift, 0},
		{"\xc2\xa1", "Digit1", alt, true, "1", alt, 0},
		{"4", "Digit4", alt, true, "4", alt, 0},
		{"Enter", "Enter", 0, true, "\n", 0, 0},
		{"Escape", "Escape", 0, true, "\x1b", 0, 0},
		{"ArrowLeft", "ArrowLeft", shift, true, "\x1c", B_SHIFT_KEY, 0},
		{"F2", "F2", 0, true, "\x10", 0, B_F2_KEY},
		{"F12", "F12", 0, true, "\x10", 0, B_F12_KEY},
		{"F13", "F13", 0, false, "", 0, 0},
		{"Shift", "ShiftLeft", shift, false, "", 0, 0},
		{"Dead", "Quote", 0, false, "", 0, 0},
		{"", "", 0, false, "", 0, 0},
		{"ab", "KeyA", 0, false, "", 0, 0},
	};
	EXPECT_EQ(ctrl, uint32(B_COMMAND_KEY | B_CONTROL_KEY));
	EXPECT_EQ(alt, uint32(B_COMMAND_KEY | B_OPTION_KEY));
	EXPECT_EQ(kit_modifiers(false, false, false, true), uint32(B_COMMAND_KEY));
	for (const auto& c : cases) {
		Input input;
		bool taken = platform::desktop::key_input(c.key, c.code, c.modifiers, &input);
		EXPECT_EQ(taken, c.taken) << c.key;
		if (!taken || !c.taken)
			continue;
		EXPECT_EQ(input.kind, Input::Key) << c.key;
		EXPECT_STREQ(input.bytes, c.bytes) << c.key;
		EXPECT_EQ(input.modifiers, c.delivered) << c.key;
		EXPECT_EQ(input.rawKey, c.rawKey) << c.key;
	}
}

} // namespace

// Buttons, picture buttons and string views: what they show and what they send.
#include "Pixels.h"

#include <Application.h>
#include <Button.h>
#include <Headless.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Picture.h>
#include <PictureButton.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include "RecordingWindow.h"

#include <memory>
#include <mutex>
#include <vector>

namespace test = platform::test;
using fwtest::Rgb;

namespace {

// The two codes differ so that the list from Seen() tells which button sent, and in what order.
enum : uint32 {
	kPressed = 101,
	kOther = 102,
};

constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kBlue = Rgb(0, 0, 255);

// The frame's edges are inclusive: 50 to 249 by 50 to 149 gives 200 x 100 pixels. Views and mouse
// points in the tests count from the window's own (0, 0), not from the screen.
class RecordingWindow : public fwtest::RecordingWindow {
public:
	RecordingWindow() : fwtest::RecordingWindow(BRect(50, 50, 249, 149), "Buttons", B_NOT_RESIZABLE)
	{
	}
};

// Records one filled square through a view that is never added to a window. Only what is drawn
// between BeginPicture() and EndPicture() goes into the picture. The rectangle 0 to 24 is 25
// pixels each way, the size of the picture button's frame. The caller owns the result.
std::unique_ptr<BPicture>
Solid(rgb_color color)
{
	auto picture = std::make_unique<BPicture>();
	BView recorder(BRect(0, 0, 24, 24), "", B_FOLLOW_NONE, 0);
	recorder.BeginPicture(picture.get());
	recorder.SetHighColor(color);
	recorder.FillRect(BRect(0, 0, 24, 24));
	recorder.EndPicture();
	return picture;
}

// Shared base of the fixtures below. fApp is a member, so the application exists before SetUp()
// makes the window. Derived fixtures call this SetUp() first, since they add their views to
// fWindow.
class ControlsButtons : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		test::use_virtual_clock();
		fWindow = new RecordingWindow();
	}
	// Kept out of SetUp() so that views can be added before the window first appears. settle()
	// comes before any pixel is read or input is sent.
	void Show()
	{
		fWindow->Show();
		test::settle();
	}
	uint32_t At(int x, int y) { return Rgb(test::pixel(fWindow, x, y)); }
	// Columns of the rectangle that hold a dark pixel.
	std::vector<int> InkColumns(BRect r)
	{
		// Width() is right minus left, so one is added to take in both edges: 10 to 100 is 91
		// columns.
		fwtest::Image image = fwtest::Capture(fWindow, int(r.left), int(r.top), int(r.Width()) + 1,
											  int(r.Height()) + 1);
		std::vector<int> columns;
		for (int x = 0; x < image.width; x++) {
			for (int y = 0; y < image.height; y++) {
				uint32_t p = image.At(x, y);
				// Dark means that the three channels add up to less than 384, an average under
				// 128. The gray 200 background adds up to 600 and is not counted.
				if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 128) {
					// Image columns count from the rectangle's left edge; adding it back gives
					// window coordinates.
					columns.push_back(x + int(r.left));
					// One dark pixel is enough, so a column is listed once and the list rises from
					// left to right. The tests rely on this when they take front() and back() as
					// the edges of the ink.
					break;
				}
			}
		}
		return columns;
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	RecordingWindow* fWindow = nullptr;
};

// The face button's geometry: 25 x 25 from (38, 15).
class ControlsPictureButton : public ControlsButtons {
protected:
	void SetUp() override
	{
		ControlsButtons::SetUp();
		fButton = new BPictureButton(BRect(38, 15, 62, 39), "Smiley", fOff.get(), fOn.get(),
									 new BMessage(kPressed));
		fWindow->AddChild(fButton);
		Show();
	}

	// These initialisers run after the base class is built, so fApp already exists when Solid()
	// makes its views. The fixture keeps ownership; the button is given plain pointers.
	std::unique_ptr<BPicture> fOff = Solid(make_color(255, 0, 0));
	std::unique_ptr<BPicture> fOn = Solid(make_color(0, 255, 0));
	std::unique_ptr<BPicture> fOther = Solid(make_color(0, 0, 255));
	BPictureButton* fButton = nullptr;
	// The button covers x 38 to 62 and y 15 to 39, so x = 90 is well past its right edge on the
	// same row.
	const BPoint kInside{50, 27};
	const BPoint kOutside{90, 27};
};

TEST_P(ControlsPictureButton, ShowsThePressedPictureOnlyWhileHeldInside)
{
	// Opposite corners are read to show that the picture fills the whole frame, not just its
	// middle.
	EXPECT_EQ(At(38, 15), kRed);
	EXPECT_EQ(At(62, 39), kRed);
	test::mouse_down(fWindow, kInside, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(At(38, 15), kGreen) << "held inside";
	EXPECT_EQ(At(62, 39), kGreen);
	test::mouse_move(fWindow, kOutside);
	EXPECT_EQ(At(50, 27), kRed) << "held, but outside";
	test::mouse_move(fWindow, kInside);
	EXPECT_EQ(At(50, 27), kGreen) << "back inside";
	test::mouse_up(fWindow, kInside);
	EXPECT_EQ(At(50, 27), kRed) << "released";
}

TEST_P(ControlsPictureButton, SendsOnAReleaseInsideOnly)
{
	struct Case {
		BPoint release;
		bool sends;
	};
	// The frame's edges count as inside: (38, 15) and (62, 39) are its corner pixels and send.
	// (63, 27) is one pixel too far right and (50, 40) one too low.
	const Case cases[] = {{{50, 27}, true},  {{38, 15}, true},  {{62, 39}, true},
						  {{90, 27}, false}, {{63, 27}, false}, {{50, 40}, false}};
	// Seen() keeps growing, so the full history is compared after each release. This also catches
	// a message sent twice or by a case that should send none.
	std::vector<uint32> expected;
	for (const Case& c : cases) {
		test::mouse_down(fWindow, kInside, B_PRIMARY_MOUSE_BUTTON);
		test::mouse_move(fWindow, c.release);
		test::mouse_up(fWindow, c.release);
		if (c.sends)
			expected.push_back(kPressed);
		EXPECT_EQ(fWindow->Seen(), expected)
			<< "release at (" << c.release.x << ", " << c.release.y << ")";
	}
	// A press that starts outside and ends inside is not a click on the button.
	test::mouse_down(fWindow, kOutside, B_PRIMARY_MOUSE_BUTTON);
	test::mouse_move(fWindow, kInside);
	test::mouse_up(fWindow, kInside);
	EXPECT_EQ(fWindow->Seen(), expected);
}

TEST_P(ControlsPictureButton, SetEnabledOffChangesWhatShowsAtRest)
{
	// The view is changed under the window's lock, which is given back before settle() and before
	// any input is sent.
	ASSERT_TRUE(fWindow->Lock());
	fButton->SetEnabledOff(fOther.get());
	// The getter has to return the very pointer that was set, not a copy of the picture.
	EXPECT_EQ(fButton->EnabledOff(), fOther.get());
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(At(50, 27), kBlue);
	test::mouse_down(fWindow, kInside, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(At(50, 27), kGreen) << "the pressed picture stays";
	test::mouse_up(fWindow, kInside);
	EXPECT_EQ(At(50, 27), kBlue);
}

// fOtherButton is added first although it is made second: Tab follows the order of adding, which
// the keyboard test relies on. Show() is left to each test.
class ControlsPushButton : public ControlsButtons {
protected:
	void SetUp() override
	{
		ControlsButtons::SetUp();
		fButton = new BButton(BRect(130, 65, 190, 95), "", "Okay", new BMessage(kPressed));
		fOtherButton = new BButton(BRect(10, 65, 70, 95), "", "Other", new BMessage(kOther));
		fWindow->AddChild(fOtherButton);
		fWindow->AddChild(fButton);
	}
	BButton* fButton = nullptr;
	BButton* fOtherButton = nullptr;
};

TEST_P(ControlsPushButton, AClickSendsItsMessageAndAReleaseOutsideDoesNot)
{
	Show();
	test::click(fWindow, BPoint(160, 80));
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kPressed});
	test::mouse_down(fWindow, BPoint(160, 80), B_PRIMARY_MOUSE_BUTTON);
	// x = 100 lies between the buttons, which end at 70 and begin at 130, so the release hits
	// neither and the list keeps its single entry.
	test::mouse_move(fWindow, BPoint(100, 80));
	test::mouse_up(fWindow, BPoint(100, 80));
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kPressed});
}

TEST_P(ControlsPushButton, LooksPressedWhileHeld)
{
	Show();
	// A point near the lower left of the face, read at rest first so that the test compares shades
	// instead of fixing them. Only the lowest byte, blue, is compared.
	uint32_t rest = At(135, 88);
	test::mouse_down(fWindow, BPoint(160, 80), B_PRIMARY_MOUSE_BUTTON);
	uint32_t held = At(135, 88);
	EXPECT_LT(held & 0xff, rest & 0xff)
		<< "the face darkens: " << fwtest::ColorName(rest) << " then " << fwtest::ColorName(held);
	test::mouse_move(fWindow, BPoint(100, 80));
	EXPECT_EQ(At(135, 88), rest) << "not while the pointer is outside";
	test::mouse_up(fWindow, BPoint(100, 80));
	EXPECT_EQ(At(135, 88), rest);
}

TEST_P(ControlsPushButton, SpaceOrEnterPressesTheFocusedButton)
{
	Show();
	test::key(fWindow, "\t");
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fWindow->CurrentFocus(), fOtherButton) << "Tab goes through the buttons in order";
	fWindow->Unlock();
	// Space sends kOther from the first button, Tab moves on, and Enter sends kPressed from the
	// second. The "x" that follows must add nothing.
	test::key(fWindow, " ");
	test::key(fWindow, "\t");
	test::key(fWindow, "\n");
	test::key(fWindow, "x");
	EXPECT_EQ(fWindow->Seen(), (std::vector<uint32>{kOther, kPressed}));
}

TEST_P(ControlsPushButton, EnterPressesTheDefaultButtonWhichLooksApart)
{
	Show();
	// One pixel in from the button's top left corner at (130, 65). This first reading is used only
	// in the failure message.
	uint32_t plainCorner = At(131, 66);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->SetDefaultButton(fButton);
	EXPECT_TRUE(fButton->IsDefault());
	fButton->Invalidate();
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(At(131, 66), fwtest::Gray(0))
		<< "a second dark ring; before: " << fwtest::ColorName(plainCorner);
	// No Tab was sent and no focus was set, so Enter has to reach the button through its role as
	// the default.
	test::key(fWindow, "\n");
	EXPECT_EQ(fWindow->Seen(), std::vector<uint32>{kPressed});
}

class ControlsStringView : public ControlsButtons {
protected:
	void SetUp() override
	{
		ControlsButtons::SetUp();
		// Covers the whole window in a gray that InkColumns() does not count, so only the text
		// shows up as ink.
		fBackground = new BView(BRect(0, 0, 199, 99), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fBackground->SetViewColor(200, 200, 200);
		fWindow->AddChild(fBackground);
		fLabel = new BStringView(BRect(10, 10, 100, 30), "", "Intermediate");
		fLabel->SetFont(be_bold_font);
		fValue = new BStringView(BRect(150, 10, 190, 30), "", "999");
		fValue->SetAlignment(B_ALIGN_RIGHT);
		fBackground->AddChild(fLabel);
		fBackground->AddChild(fValue);
		Show();
	}
	BView* fBackground = nullptr;
	BStringView* fLabel = nullptr;
	BStringView* fValue = nullptr;
};

TEST_P(ControlsStringView, DrawsOnTheParentsBackgroundAlignedAsAsked)
{
	EXPECT_EQ(At(12, 12), fwtest::Gray(200)) << "no box of its own";
	std::vector<int> label = InkColumns(BRect(10, 10, 100, 30));
	ASSERT_FALSE(label.empty());
	EXPECT_LE(label.front(), 11) << "left aligned";
	// Column 100 is the frame's last, so ink ending before it shows that the text was not cut off
	// there.
	EXPECT_LT(label.back(), 100) << "bold \"Intermediate\" fits its 91 pixels";
	std::vector<int> value = InkColumns(BRect(150, 10, 190, 30));
	ASSERT_FALSE(value.empty());
	EXPECT_GE(value.back(), 188) << "right aligned";
	// The frame starts at 150. Ink that begins beyond 160 shows that the digits were moved right,
	// not just that they reach the right edge.
	EXPECT_GT(value.front(), 160);
}

TEST_P(ControlsStringView, SetTextAndSetFontRedraw)
{
	std::vector<int> three = InkColumns(BRect(150, 10, 190, 30));
	ASSERT_TRUE(fWindow->Lock());
	fValue->SetText("7");
	fWindow->Unlock();
	test::settle();
	std::vector<int> one = InkColumns(BRect(150, 10, 190, 30));
	ASSERT_FALSE(one.empty());
	// A lone right-aligned "7" starts further right than "999" did. Digits left over from the old
	// text would pull the first column back to where it was.
	EXPECT_GT(one.front(), three.front()) << "the old digits are gone";
	EXPECT_GE(one.back(), 188);

	ASSERT_TRUE(fWindow->Lock());
	// The first text is put back so that the font is the only difference from the columns in
	// three.
	fValue->SetText("999");
	fValue->SetFont(be_bold_font);
	fWindow->Unlock();
	test::settle();
	std::vector<int> bold = InkColumns(BRect(150, 10, 190, 30));
	EXPECT_GE(bold.size(), three.size()) << "bold strokes are wider";
	EXPECT_EQ(fValue->Text(), std::string("999"));
}

} // namespace

// A TEST_P body runs only for suites that are instantiated. ControlsButtons is not listed because
// no test is written on it directly.
FW_CONTRACT_SUITE(ControlsPictureButton);
FW_CONTRACT_SUITE(ControlsPushButton);
FW_CONTRACT_SUITE(ControlsStringView);

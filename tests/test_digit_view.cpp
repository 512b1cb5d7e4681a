// Tests of the seven-segment counter: its frame, each segment of each digit, and values out
// of range.
#include "BackendTest.h"
#include "BoardPixels.h"

#include <DigitView.h>

#include <Application.h>
#include <Headless.h>
#include <Window.h>

namespace test = platform::test;

namespace {

// Puts one DigitView in a shown window and compares the pixels it paints with reference pictures
// built from the expected text. Show changes the value from the test's own thread and paints at
// once under the window's lock, without asking for a redraw. The parameterised cases then
// invalidate the view as well, so both ways of painting must give the same picture.
class Counter : public fwtest::WindowTest {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		fWindow = new BWindow(BRect(50, 50, 149, 89), "Counter", B_TITLED_WINDOW, 0);
		fCounter = new DigitView(BRect(10, 5, 50, 29), "Time", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
		fWindow->AddChild(fCounter);
		fWindow->Show();
		// Lets the window's first drawing finish, so that it cannot land on top of what a test
		// paints next.
		test::settle();
	}
	void Show(int32 value)
	{
		// A failed assertion here leaves only this helper, not the test that called it.
		ASSERT_TRUE(fWindow->Lock());
		fCounter->fValue = value;
		fCounter->DrawValue();
		fWindow->Unlock();
	}

	// Built before SetUp runs, so the application exists by the time the window is created.
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	BWindow* fWindow = nullptr;
	DigitView* fCounter = nullptr;
};

TEST_F(Counter, StartsWithItsValueInAFrame)
{
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 10, 5, fwtest::CounterImage("000"), "counter"));
	EXPECT_EQ(fCounter->ViewColor(), make_color(0, 0, 0));
	// SetUp passes 0 as the last constructor argument, so the view adds this flag itself.
	EXPECT_EQ(fCounter->Flags(), uint32(B_WILL_DRAW));
}

struct ValueCase {
	int32 value;
	const char* shown;
};

void
PrintTo(const ValueCase& c, std::ostream* out)
{
	*out << c.value << " shows " << c.shown;
}

class CounterValues : public Counter, public ::testing::WithParamInterface<ValueCase> {};

// Segment by segment, lit and unlit, and the frame untouched by DrawValue.
TEST_P(CounterValues, ShowsThreeDigits)
{
	const ValueCase& c = GetParam();
	Show(c.value);
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 10, 5, fwtest::CounterImage(c.shown),
									  "value-" + std::to_string(c.value)));
	EXPECT_EQ(fwtest::CounterText(fWindow, fCounter), c.shown);

	// A full redraw shows the same.
	ASSERT_TRUE(fWindow->Lock());
	fCounter->Invalidate();
	fWindow->Unlock();
	test::settle();
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 10, 5, fwtest::CounterImage(c.shown),
									  "redrawn-" + std::to_string(c.value)));
}

// Values above 999 (a custom board with more mines) show 999.
INSTANTIATE_TEST_SUITE_P(Counter, CounterValues,
						 ::testing::Values(ValueCase{0, "000"}, ValueCase{6, "006"},
										   ValueCase{7, "007"}, ValueCase{40, "040"},
										   ValueCase{999, "999"}, ValueCase{-1, "000"},
										   ValueCase{-15, "000"}, ValueCase{123, "123"},
										   ValueCase{1000, "999"}, ValueCase{998001, "999"}),
						 [](const ::testing::TestParamInfo<ValueCase>& info) {
							 int32 v = info.param.value;
							 // Test names may not contain a minus sign, so -15 becomes "minus15".
							 return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -v : v);
						 });

// DrawValue paints the 63 segment lines and nothing else: no erase, no frame.
TEST_F(Counter, DrawValueTouchesOnlyTheSegments)
{
	ASSERT_TRUE(fWindow->Lock());
	// Green appears in no segment, so a surviving green pixel is one DrawValue left alone.
	fCounter->SetHighColor(0, 255, 0);
	fCounter->FillRect(fCounter->Bounds());
	fCounter->fValue = 58;
	fCounter->DrawValue();
	fWindow->Unlock();

	fwtest::Image expected = fwtest::CounterImage("058");
	// Unlit segments of "058" count as painted too, so the mask comes from "888", where all of
	// them are lit.
	fwtest::Image background = fwtest::CounterImage("888");
	for (size_t i = 0; i < expected.pixels.size(); i++) {
		// The segments' pixels are those that "888" lights.
		bool segment = (background.pixels[i] >> 16) == 255 && (background.pixels[i] & 0xffff) == 0;
		if (!segment)
			expected.pixels[i] = fwtest::Rgb(0, 255, 0);
	}
	EXPECT_TRUE(fwtest::MatchesWindow(fWindow, 10, 5, expected, "digits-only"));
}

TEST_F(Counter, NegativeCountsComeBackUp)
{
	Show(-2);
	EXPECT_EQ(fwtest::CounterText(fWindow, fCounter), "000");
	Show(-1);
	EXPECT_EQ(fwtest::CounterText(fWindow, fCounter), "000");
	// Going from 000 to 001 must also darken the segments that 0 lights and 1 does not.
	Show(1);
	EXPECT_EQ(fwtest::CounterText(fWindow, fCounter), "001");
}

} // namespace

// Text controls: typing and editing keys, SetText, selection by keys and mouse, focus by Tab,
// the clipboard, and what the field shows.
#include "Pixels.h"

#include "../platform/backend/Backend.h"

#include <Application.h>
#include <Headless.h>
#include <InterfaceDefs.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <string>
#include <vector>

namespace test = platform::test;

namespace {

// Drives three text controls in a window with synthetic keys, clicks and drags, then compares what
// they hold, select, draw and offer to the clipboard. The fixture builds the window afresh for
// each test on a virtual clock. Most tests begin with Start, which loads the first control,
// focuses it and puts the caret behind the text; input then goes through the platform test
// helpers. Results come back through helpers that hold the window's lock while they read, since a
// shown window runs in a thread of its own. Selections are byte offsets, not character counts.
struct Key {
	const char* bytes;
	// Zero by default, so that a plain key can be written as its bytes alone.
	uint32 modifiers = 0;
};

const Key kLeft{"\x1c"};
const Key kRight{"\x1d"};
const Key kHome{"\x01"};
const Key kEnd{"\x04"};
const Key kBackspace{"\x08"};
const Key kDelete{"\x7f"};
// The shifted keys send the same byte as the plain ones; the modifier alone makes the caret's move
// extend the selection.
const Key kShiftLeft{"\x1c", B_SHIFT_KEY};
const Key kShiftRight{"\x1d", B_SHIFT_KEY};
const Key kShiftHome{"\x01", B_SHIFT_KEY};

// The custom-board dialog's layout: three fields on a gray background.
class ControlsText : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		BackendTest::SetUp();
		// The clock is switched before the window exists, so that the window runs on virtual time
		// from its start.
		test::use_virtual_clock();
		fWindow = new BWindow(BRect(100, 100, 300, 250), "Custom Board", B_TITLED_WINDOW,
							  B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		BView* background = new BView(fWindow->Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fWindow->AddChild(background);
		background->SetViewColor(200, 200, 200);
		const char* labels[3] = {"Width", "Height", "Mines"};
		const char* texts[3] = {"8", "8", "10"};
		for (int i = 0; i < 3; i++) {
			// Tops of 10, 40 and 70: fields 20 high with a gap of 10 between them.
			float top = 10 + 30 * float(i);
			fControls[i] =
				new BTextControl(BRect(10, top, 180, top + 20), "", labels[i], texts[i], nullptr,
								 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
			background->AddChild(fControls[i]);
		}
		fWindow->Show();
		test::settle();
	}

	// Gives a copy made under the lock, so it stays valid when the window's thread changes the
	// text later. The lock is checked with EXPECT because gtest's ASSERT macros return without a
	// value and so need a void function.
	std::string Text(int i)
	{
		EXPECT_TRUE(fWindow->Lock());
		std::string text = fControls[i]->Text();
		fWindow->Unlock();
		return text;
	}
	std::pair<int32, int32> Selection(int i)
	{
		// No real selection starts at -1, so a range left unfilled cannot match an expected one.
		int32 start = -1, end = -1;
		EXPECT_TRUE(fWindow->Lock());
		fControls[i]->GetSelection(&start, &end);
		fWindow->Unlock();
		return {start, end};
	}
	BView* Focus()
	{
		EXPECT_TRUE(fWindow->Lock());
		BView* focus = fWindow->CurrentFocus();
		fWindow->Unlock();
		return focus;
	}
	// The first control with `text` and the caret at its end.
	void Start(const char* text)
	{
		// A failed ASSERT here leaves Start but not the test that called it.
		ASSERT_TRUE(fWindow->Lock());
		fControls[0]->SetText(text);
		fControls[0]->MakeFocus(true);
		fWindow->Unlock();
		// End collapses whatever selection the control has, so the next key inserts at the end and
		// replaces nothing.
		test::key(fWindow, kEnd.bytes);
	}
	void Press(const Key& key) { test::key(fWindow, key.bytes, key.modifiers); }
	// The field's frame in window coordinates.
	BRect Field(int i)
	{
		// The control's first child is the editable part, without the label. Its bounds are
		// converted to window coordinates because the clicks and Ink work in those.
		EXPECT_TRUE(fWindow->Lock());
		BView* field = fControls[i]->ChildAt(0);
		BRect r = field->ConvertToWindow(field->Bounds());
		fWindow->Unlock();
		return r;
	}
	// Counts the dark pixels in a rectangle given in window coordinates. A BRect includes both of
	// its edges, so one is added to each side: left 10 and right 180 have a Width of 170 but cover
	// 171 columns.
	int Ink(BRect r)
	{
		fwtest::Image image = fwtest::Capture(fWindow, int(r.left), int(r.top), int(r.Width()) + 1,
											  int(r.Height()) + 1);
		int n = 0;
		// Dark means that the three channels sum to less than 384, an average below 128. The gray
		// background, 3 * 200 = 600, does not count.
		for (uint32_t p : image.pixels)
			n += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 128;
		return n;
	}

	// Constructed with the fixture and so before SetUp runs, because a BWindow needs an
	// application to exist.
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	BWindow* fWindow = nullptr;
	BTextControl* fControls[3] = {};
};

TEST_P(ControlsText, TypingAndEditingKeysGiveTheExpectedText)
{
	struct Case {
		const char* start;
		std::vector<Key> keys;
		const char* typed; // after the keys
		const char* expected;
	};
	// Moves and deletions go by character, not byte: "h\xc3\xa9llo" has six bytes but five
	// characters, so four backspaces leave "h". An arrow without Shift collapses a selection to
	// the side it points to: with "bc" of "abc" selected, Left puts the caret at 1 and "-" gives
	// "a-bc". Control bytes without an editing meaning, broken UTF-8 and Command shortcuts insert
	// nothing.
	const std::vector<Case> cases = {
		{"", {}, "abc", "abc"},
		{"abc", {kBackspace}, "", "ab"},
		{"abc", {kHome, kDelete}, "", "bc"},
		{"abc", {kLeft, kLeft}, "X", "aXbc"},
		{"abc", {kHome, kShiftRight, kShiftRight}, "Z", "Zc"},
		{"abc", {kShiftHome, kBackspace}, "", ""},
		{"abc", {kLeft, kShiftLeft, kShiftLeft, kDelete}, "", "c"},
		{"abc", {kShiftLeft, kRight}, "x", "abcx"},
		{"abc", {kShiftLeft, kShiftLeft, kLeft}, "-", "a-bc"},
		{"abc", {kDelete, kRight}, "", "abc"},
		{"12", {kHome, kBackspace}, "", "12"},
		{"h\xc3\xa9llo", {kBackspace, kBackspace, kBackspace, kBackspace}, "", "h"},
		{"h\xc3\xa9llo", {kHome, kRight, kRight}, "_", "h\xc3\xa9_llo"},
		{"h\xc3\xa9llo", {kHome, kRight, kDelete}, "", "hllo"},
		{"h\xc3\xa9llo", {kHome, kRight, kRight, kLeft}, "_", "h_\xc3\xa9llo"},
		{"h\xc3\xa9", {kShiftLeft}, "e", "he"},
		{"ab", {{"\xff"}, {"\x02"}, {"\x1b"}, {"\xc3"}}, "", "ab"},
		{"ab", {{"n", B_COMMAND_KEY}}, "", "ab"},
	};
	for (const Case& c : cases) {
		// The cases share one window; Start replaces the text and the caret that the case before
		// left behind.
		Start(c.start);
		for (const Key& key : c.keys)
			Press(key);
		if (c.typed[0] != '\0')
			test::type_text(fWindow, c.typed);
		EXPECT_EQ(Text(0), c.expected) << "from \"" << c.start << "\", then \"" << c.typed << "\"";
	}
}

TEST_P(ControlsText, SetTextReplacesTheTextWithTheCaretAtItsEnd)
{
	Start("12");
	ASSERT_TRUE(fWindow->Lock());
	fControls[0]->SetText("999");
	fWindow->Unlock();
	EXPECT_EQ(Text(0), "999");
	// The caret was at 2 in "12" and has to move to 3. Left at 2, the "1" typed next would give
	// "9919" instead of "9991".
	EXPECT_EQ(Selection(0), std::make_pair(3, 3));
	test::type_text(fWindow, "1");
	EXPECT_EQ(Text(0), "9991");
	ASSERT_TRUE(fWindow->Lock());
	// A null text empties the field.
	fControls[1]->SetText(nullptr);
	fControls[2]->SetText("1\n2");
	fWindow->Unlock();
	EXPECT_EQ(Text(1), "");
	EXPECT_EQ(Text(2), "1") << "one line only";
}

TEST_P(ControlsText, TabFocusesTheNextFieldWithEverythingSelected)
{
	test::key(fWindow, "\t");
	EXPECT_EQ(Focus(), fControls[0]);
	EXPECT_EQ(Selection(0), std::make_pair(0, 1));
	test::type_text(fWindow, "12");
	EXPECT_EQ(Text(0), "12") << "typing replaces the selection";
	test::key(fWindow, "\t");
	test::key(fWindow, "\t");
	EXPECT_EQ(Focus(), fControls[2]);
	// Two Tabs lead from the first field to the third, whose "10" is selected whole, 0 to 2.
	EXPECT_EQ(Selection(2), std::make_pair(0, 2));
	test::key(fWindow, "\t", B_SHIFT_KEY);
	EXPECT_EQ(Focus(), fControls[1]);
	// Shift-Tab selects everything too, so the "5" replaces the "8" instead of joining it.
	test::type_text(fWindow, "5");
	EXPECT_EQ(Text(0), "12");
	EXPECT_EQ(Text(1), "5");
	EXPECT_EQ(Text(2), "10");
}

TEST_P(ControlsText, APressPlacesTheCaretAndADragSelects)
{
	ASSERT_TRUE(fWindow->Lock());
	fControls[1]->SetText("123456");
	fWindow->Unlock();
	BRect field = Field(1);
	float y = (field.top + field.bottom) / 2;
	// Near the right edge the point lies beyond the last digit, so the caret goes behind it, at 6.
	test::click(fWindow, BPoint(field.right - 2, y));
	EXPECT_EQ(Focus(), fControls[1]);
	EXPECT_EQ(Selection(1), std::make_pair(6, 6)) << "a press does not select everything";
	test::click(fWindow, BPoint(field.left + 1, y));
	EXPECT_EQ(Selection(1), std::make_pair(0, 0));

	test::mouse_down(fWindow, BPoint(field.left + 1, y), B_PRIMARY_MOUSE_BUTTON);
	// The pointer leaves the field by 30 pixels with the button down; the drag still has to reach
	// the text's end.
	test::mouse_move(fWindow, BPoint(field.right + 30, y));
	test::mouse_up(fWindow, BPoint(field.right + 30, y));
	EXPECT_EQ(Selection(1), std::make_pair(0, 6));
	test::type_text(fWindow, "7");
	EXPECT_EQ(Text(1), "7");
}

TEST_P(ControlsText, CopyCutAndPasteGoThroughTheClipboard)
{
	Start("abc");
	Press({"a", B_COMMAND_KEY});
	EXPECT_EQ(Selection(0), std::make_pair(0, 3));
	Press({"c", B_COMMAND_KEY});
	EXPECT_EQ(test::clipboard(), "abc");
	// End drops the selection made by Command-A. Without it the paste would replace "abc" with
	// itself, and the text would stay "abc".
	Press(kEnd);
	Press({"v", B_COMMAND_KEY});
	EXPECT_EQ(Text(0), "abcabc");
	// From the caret at 6, two steps left select bytes 4 to 6, the "bc" that is cut next.
	Press(kShiftLeft);
	Press(kShiftLeft);
	Press({"x", B_COMMAND_KEY});
	EXPECT_EQ(Text(0), "abca");
	EXPECT_EQ(test::clipboard(), "bc");

	// Pasted text keeps its first line and drops what a one-line field cannot show.
	platform::backend().set_clipboard_text("1\t2\n34");
	Press({"v", B_COMMAND_KEY});
	EXPECT_EQ(Text(0), "abca12");
}

// The X convention, kept by every backend: what the player selects is offered as the PRIMARY
// selection (a click alone offers nothing), and a middle click pastes it where it is made.
TEST_P(ControlsText, ASelectionIsOfferedAsPrimaryAndAMiddleClickPastesItThere)
{
	platform::Backend& backend = platform::backend();
	ASSERT_TRUE(fWindow->Lock());
	fControls[1]->SetText("123456");
	fWindow->Unlock();
	BRect field = Field(1);
	float y = (field.top + field.bottom) / 2;
	// A known foreign text, so that a click that offered anything, even an empty selection, would
	// show.
	backend.set_primary_text("other program's");
	test::click(fWindow, BPoint(field.right - 2, y));
	EXPECT_EQ(backend.primary_text(), "other program's");

	test::mouse_down(fWindow, BPoint(field.left + 1, y), B_PRIMARY_MOUSE_BUTTON);
	test::mouse_move(fWindow, BPoint(field.right + 30, y));
	EXPECT_EQ(backend.primary_text(), "other program's") << "offered before the release";
	test::mouse_up(fWindow, BPoint(field.right + 30, y));
	EXPECT_EQ(backend.primary_text(), "123456");
	// The drag ran from 0 to 6, so Shift-Left pulls its moving end back to 5. A selection changed
	// by keys is offered at once, with no release to wait for.
	Press(kShiftLeft);
	EXPECT_EQ(backend.primary_text(), "12345");
	Press({"a", B_COMMAND_KEY});
	EXPECT_EQ(backend.primary_text(), "123456");

	// Into the first field ("8"), before its text: the caret after what was pasted.
	BRect first = Field(0);
	test::click(fWindow, BPoint(first.left + 1, (first.top + first.bottom) / 2),
				B_TERTIARY_MOUSE_BUTTON);
	EXPECT_EQ(Text(0), "1234568");
	EXPECT_EQ(Selection(0), std::make_pair(6, 6));
	EXPECT_EQ(Text(1), "123456");

	// A megabyte fills the field, cut as a paste from the clipboard is.
	BRect third = Field(2);
	float y3 = (third.top + third.bottom) / 2;
	backend.set_primary_text(std::string(1 << 20, '7'));
	// The click lands behind "10", so two bytes stay and 4,094 sevens fit after them.
	test::click(fWindow, BPoint(third.right - 2, y3), B_TERTIARY_MOUSE_BUTTON);
	EXPECT_EQ(Text(2).size(), 4096u);
	EXPECT_EQ(Text(2).substr(0, 3), "107");
}

TEST_P(ControlsText, AFieldHoldsAtMost4096BytesCutAtACharacter)
{
	const std::string sevens(2 << 20, '7');
	std::string accents;
	// 3,000 characters of two bytes each make 6,000 bytes, well over the limit.
	for (int i = 0; i < 3000; i++)
		accents += "\xc3\xa9";
	struct Case {
		const char* name;
		const char* start;
		// Points to the strings above, which outlive the table, so the megabytes are not copied
		// into each case.
		const std::string* clip;
		std::vector<Key> keys; // before the paste
		std::string expected;
	};
	// The room is what the limit leaves after the text that stays. In the last case the selected
	// "3" goes first: two bytes stay and 4,094 fit, as in the first case.
	const std::vector<Case> cases = {
		{"TwoMegabytesAfterText", "12", &sevens, {}, std::string("12") + sevens.substr(0, 4094)},
		// 4,095 bytes and not half of the next two-byte character.
		{"TwoByteCharacters", "a", &accents, {}, std::string("a") + accents.substr(0, 4094)},
		{"OverTheSelection",
		 "123",
		 &sevens,
		 {kShiftLeft},
		 std::string("12") + sevens.substr(0, 4094)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Start(c.start);
		for (const Key& key : c.keys)
			Press(key);
		platform::backend().set_clipboard_text(*c.clip);
		Press({"v", B_COMMAND_KEY});
		std::string text = Text(0);
		EXPECT_EQ(text.size(), c.expected.size());
		// Compared inside EXPECT_TRUE, so that a failure prints eight characters and not two
		// strings of 4,096.
		EXPECT_TRUE(text == c.expected) << "the text begins \"" << text.substr(0, 8) << "\"";
		EXPECT_EQ(Selection(0), std::make_pair(int32(c.expected.size()), int32(c.expected.size())));
	}

	// A full field takes no more typing; what is selected can still be typed over.
	test::type_text(fWindow, "8");
	EXPECT_TRUE(Text(0) == std::string("12") + sevens.substr(0, 4094));
	Press(kShiftLeft);
	test::type_text(fWindow, "8");
	// Selecting the last seven frees one byte: 2 + 4,093 + 1 = 4,096.
	EXPECT_TRUE(Text(0) == std::string("12") + sevens.substr(0, 4093) + "8");

	ASSERT_TRUE(fWindow->Lock());
	fControls[1]->SetText(sevens.c_str());
	fWindow->Unlock();
	EXPECT_EQ(Text(1).size(), 4096u);
}

TEST_P(ControlsText, ShowsLabelTextAndACaretInsideTheField)
{
	BRect field = Field(0);
	// The first control's frame up to the pixel before its field, which is where the label is
	// drawn.
	BRect label(10, 10, field.left - 1, 30);
	int labelInk = Ink(label);
	EXPECT_GT(labelInk, 20) << "\"Width\"";
	// Two pixels in from each edge, so that the field's border is not counted as text.
	int unfocused = Ink(field.InsetByCopy(2, 2));
	EXPECT_GT(unfocused, 5) << "\"8\"";
	Start("8");
	// The text is "8" both times, so the added ink comes from the caret.
	int focused = Ink(field.InsetByCopy(2, 2));
	EXPECT_GE(focused, unfocused + 10) << "the caret";

	// Text longer than the field scrolls inside it and never over the label.
	test::type_text(fWindow, "1234567890123456789012345678901234567890");
	EXPECT_EQ(Text(0), "81234567890123456789012345678901234567890");
	// Exactly the same count as before: scrolled text that ran over the label would change it.
	EXPECT_EQ(Ink(label), labelInk);
	EXPECT_GT(Ink(BRect(field.right - 12, field.top + 2, field.right - 2, field.bottom - 2)), 3)
		<< "the end of the text shows at the right";
}

} // namespace

FW_CONTRACT_SUITE(ControlsText);

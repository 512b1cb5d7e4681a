// BAlert: a window with a symbol, wrapped text and up to three buttons; Go() waits for one.
#include "Utf8.h"
#include "WindowImpl.h"

#include "../app/LooperState.h"
#include "../backend/Backend.h"
#include "../kernel/Scheduler.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Button.h>
#include <Message.h>
#include <View.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sched = platform::sched;

namespace {

constexpr uint32 kMsgChosen = four_cc('_', 'A', 'L', 'B');
constexpr uint32 kMsgActivate = four_cc('_', 'A', 'L', 'A');

constexpr float kMargin = 12;
constexpr float kIconSize = 32;
constexpr float kWrapWidth = 260; // text wider than this goes on more lines
constexpr float kMinWidth = 240;
constexpr float kButtonHeight = 24;
constexpr float kButtonGap = 8;
constexpr float kUsualButtonWidth = 75;
constexpr float kButtonPad = 20; // around a label

constexpr rgb_color kText = {0, 0, 0, 255};

// Breaks `text` into lines no wider than `width` at spaces (and inside words that are
// longer than a line); a newline always breaks.
std::vector<std::string>
wrap(const BFont& font, const std::string& text, float width)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string paragraph = text.substr(start, end - start);
		std::string line;
		size_t i = 0;
		while (i < paragraph.size()) {
			size_t space = paragraph.find(' ', i);
			if (space == std::string::npos)
				space = paragraph.size();
			std::string word = paragraph.substr(i, space - i);
			std::string candidate = line.empty() ? word : line + " " + word;
			if (font.StringWidth(candidate.c_str()) <= width) {
				line = candidate;
			} else {
				if (!line.empty())
					lines.push_back(line);
				line.clear();
				// A word longer than a line is cut where it must be.
				while (font.StringWidth(word.c_str()) > width) {
					size_t cut = word.size();
					while (cut > 1 && font.StringWidth(word.substr(0, cut).c_str()) > width)
						cut = std::max<size_t>(platform::utf8::step(word, cut, -1), 1);
					lines.push_back(word.substr(0, cut));
					word.erase(0, cut);
				}
				line = word;
			}
			i = space + 1;
		}
		lines.push_back(line);
		start = end + 1;
	}
	return lines;
}

void
fill_circle(BView* view, rgb_color color, float cx, float cy, float radius)
{
	view->SetHighColor(color);
	for (float y = std::floor(cy - radius); y <= cy + radius; y++) {
		float dy = y + 0.5f - cy;
		if (std::fabs(dy) > radius)
			continue;
		float half = std::sqrt(radius * radius - dy * dy);
		view->FillRect(BRect(std::round(cx - half), y, std::round(cx + half) - 1, y));
	}
}

// The buttons' widths, for the labels up to the first null, and the width of their row;
// `count` is how many there are.
float
button_widths(const BFont& font, const char* const labels[3], button_width width, float widths[3],
			  int32* count)
{
	float widest = 0;
	*count = 0;
	for (int32 i = 0; i < 3 && labels[i] != nullptr; i++) {
		widths[i] = std::ceil(font.StringWidth(labels[i])) + kButtonPad;
		widest = std::max(widest, widths[i]);
		++*count;
	}
	float row = 0;
	for (int32 i = 0; i < *count; i++) {
		if (width == B_WIDTH_FROM_WIDEST)
			widths[i] = std::max(widest, kUsualButtonWidth);
		else if (width == B_WIDTH_AS_USUAL)
			widths[i] = std::max(widths[i], kUsualButtonWidth);
		row += widths[i] + (i > 0 ? kButtonGap : 0);
	}
	return row;
}

// The content: symbol and text. The buttons are its children.
class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type, std::vector<std::string> lines, float textLeft)
		: BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fType(type), fLines(std::move(lines)),
		  fTextLeft(textLeft)
	{
	}

	void Draw(BRect /*updateRect*/) override
	{
		_DrawSymbol(BPoint(kMargin, kMargin));
		font_height fh;
		GetFontHeight(&fh);
		float ascent = std::ceil(fh.ascent);
		float lineHeight = ascent + std::ceil(fh.descent) + std::ceil(fh.leading);
		SetHighColor(kText);
		float y = kMargin + ascent - 1;
		for (const std::string& line : fLines) {
			DrawString(line.c_str(), BPoint(fTextLeft, y));
			y += lineHeight;
		}
	}

private:
	void _DrawSymbol(BPoint at)
	{
		float cx = at.x + kIconSize / 2, cy = at.y + kIconSize / 2;
		switch (fType) {
		case B_EMPTY_ALERT:
			return;
		case B_WARNING_ALERT: {
			// A yellow triangle with an exclamation mark.
			rgb_color edge = make_color(128, 96, 0);
			rgb_color body = make_color(252, 204, 40);
			float apex = at.y + 1, base = at.y + kIconSize - 3;
			for (float y = apex; y <= base; y++) {
				float half = (y - apex) * (kIconSize / 2 - 1) / (base - apex);
				SetHighColor(edge);
				FillRect(BRect(std::round(cx - half) - 1, y, std::round(cx + half), y));
				if (y > apex + 1 && y < base) {
					SetHighColor(body);
					FillRect(BRect(std::round(cx - half) + 1, y, std::round(cx + half) - 2, y));
				}
			}
			SetHighColor(kText);
			FillRect(BRect(cx - 2, at.y + 10, cx, at.y + 20));
			FillRect(BRect(cx - 2, at.y + 23, cx, at.y + 25));
			return;
		}
		case B_STOP_ALERT:
			// A red disc with a white bar.
			fill_circle(this, make_color(120, 0, 0), cx, cy, kIconSize / 2);
			fill_circle(this, make_color(216, 32, 32), cx, cy, kIconSize / 2 - 1.5f);
			SetHighColor(255, 255, 255);
			FillRect(BRect(at.x + 7, cy - 2, at.x + kIconSize - 8, cy + 1));
			return;
		case B_INFO_ALERT:
		case B_IDEA_ALERT:
		default:
			// A blue disc with a white "i".
			fill_circle(this, make_color(20, 50, 140), cx, cy, kIconSize / 2);
			fill_circle(this, make_color(48, 96, 208), cx, cy, kIconSize / 2 - 1.5f);
			SetHighColor(255, 255, 255);
			FillRect(BRect(cx - 2, at.y + 6, cx + 1, at.y + 9));
			FillRect(BRect(cx - 2, at.y + 12, cx + 1, at.y + 24));
			FillRect(BRect(cx - 5, at.y + 12, cx - 3, at.y + 13));
			FillRect(BRect(cx - 5, at.y + 23, cx + 4, at.y + 24));
			return;
		}
	}

	alert_type fType;
	std::vector<std::string> fLines;
	float fTextLeft;
};

} // namespace

struct BAlert::Private {
	// The chosen index; guarded by sched::mutex(), kept by Go() past the alert's life.
	struct Answer {
		bool done = false;
		int32 index = -1;
	};
	std::shared_ptr<Answer> answer = std::make_shared<Answer>();
	BButton* buttons[3] = {};
	char keys[3] = {};
	int32 count = 0;
	std::string text;

	void Choose(BAlert* alert, int32 index)
	{
		{
			std::lock_guard<std::mutex> lock(sched::mutex());
			if (answer->done)
				return;
			answer->done = true;
			answer->index = index;
			sched::notify();
		}
		alert->Quit();
	}
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
			   const char* button2, button_width width, alert_type type)
	: BWindow(BRect(0, 0, 99, 99), title, B_MODAL_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
	  fPrivate(new Private)
{
	fPrivate->text = text != nullptr ? text : "";
	const BFont& font = *be_plain_font;
	const char* labels[3] = {button0, button1, button2};
	float widths[3] = {};
	float row = button_widths(font, labels, width, widths, &fPrivate->count);

	float textLeft = type == B_EMPTY_ALERT ? kMargin : 2 * kMargin + kIconSize;
	std::vector<std::string> lines = wrap(font, text != nullptr ? text : "", kWrapWidth);
	float textWidth = 0;
	for (const std::string& line : lines)
		textWidth = std::max(textWidth, std::ceil(font.StringWidth(line.c_str())));
	font_height fh;
	font.GetHeight(&fh);
	float lineHeight = std::ceil(fh.ascent) + std::ceil(fh.descent) + std::ceil(fh.leading);
	float textBottom = kMargin + lineHeight * float(lines.size());
	float iconBottom = type == B_EMPTY_ALERT ? 0 : kMargin + kIconSize;
	float buttonsTop = std::max(textBottom, iconBottom) + 14;
	float w = std::max({kMinWidth, textLeft + textWidth + kMargin, 2 * kMargin + row});
	float h = buttonsTop + kButtonHeight + kMargin;

	// A little above the middle of the screen.
	float left = std::floor((float(platform::backend().screen_width()) - w) / 2);
	float top = std::floor((float(platform::backend().screen_height()) - h) / 3);
	MoveTo(std::max(0.0f, left), std::max(0.0f, top));
	ResizeTo(w - 1, h - 1);

	auto* view = new AlertView(Bounds(), type, std::move(lines), textLeft);
	AddChild(view);
	float x = w - kMargin - row;
	for (int32 i = 0; i < fPrivate->count; i++) {
		auto* message = new BMessage(kMsgChosen);
		message->AddInt32("index", i);
		auto* button =
			new BButton(BRect(x, buttonsTop, x + widths[i] - 1, buttonsTop + kButtonHeight - 1), "",
						labels[i], message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		view->AddChild(button);
		fPrivate->buttons[i] = button;
		x += widths[i] + kButtonGap;
	}
	if (fPrivate->count > 0)
		SetDefaultButton(fPrivate->buttons[fPrivate->count - 1]);
}

BAlert::~BAlert()
{
	delete fPrivate;
}

void
BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < fPrivate->count)
		fPrivate->keys[index] = key;
}

char
BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < fPrivate->count ? fPrivate->keys[index] : 0;
}

const char*
BAlert::Text() const
{
	return fPrivate->text.c_str();
}

BButton*
BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < fPrivate->count ? fPrivate->buttons[index] : nullptr;
}

int32
BAlert::Go()
{
	if (Thread() >= 0 && Thread() == sched::current_thread())
		return -1; // the alert's own thread would wait for itself
	std::shared_ptr<Private::Answer> answer = fPrivate->answer;
	std::shared_ptr<platform::LooperState> state = _State();
	// Once shown, the alert may be answered and deleted on its own thread at any moment (the
	// application quitting): it raises itself there, and this thread never touches it again.
	PostMessage(kMsgActivate);
	Show();
	// The caller may hold a window (a menu's command): what it drew shows meanwhile.
	platform::flush_held_windows();
	// The alert deletes itself on its own thread once answered; wait until it has.
	std::unique_lock<std::mutex> lock(sched::mutex());
	std::function<bool()> finished = [&] { return answer->done && !state->alive; };
	sched::wait(lock, finished, sched::kForever, false);
	return answer->index;
}

status_t
BAlert::Go(BInvoker* invoker)
{
	if (invoker != nullptr)
		return B_BAD_VALUE;
	// As above, the alert may be gone as soon as it is shown.
	PostMessage(kMsgActivate);
	Show();
	return B_OK;
}

void
BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kMsgChosen) {
		int32 index = -1;
		message->FindInt32("index", &index);
		fPrivate->Choose(this, index);
		return;
	}
	if (message->what == kMsgActivate) {
		Activate();
		return;
	}
	BWindow::MessageReceived(message);
}

void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = nullptr;
		int32 modifiers = 0;
		message->FindInt32("modifiers", &modifiers);
		if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr && bytes[0] != '\0' &&
			bytes[1] == '\0' && !(modifiers & B_COMMAND_KEY)) {
			for (int32 i = 0; i < fPrivate->count; i++) {
				if (fPrivate->keys[i] != 0 && fPrivate->keys[i] == bytes[0]) {
					fPrivate->Choose(this, i);
					return;
				}
			}
		}
	} else if (message->what == B_QUIT_REQUESTED) {
		// Closed without a button (the application is quitting): the Escape button if
		// there is one, the only button if there is one, else no answer.
		int32 index = fPrivate->count == 1 ? 0 : -1;
		for (int32 i = 0; i < fPrivate->count; i++) {
			if (fPrivate->keys[i] == B_ESCAPE)
				index = i;
		}
		fPrivate->Choose(this, index);
		return;
	}
	BWindow::DispatchMessage(message, handler);
}

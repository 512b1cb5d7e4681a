// BMenuBar: the row of menu titles, laid out and drawn, their shortcuts, and the tail of
// titles beside a narrow window while a menu is open.
#include "WindowImpl.h"

#include <InterfaceDefs.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include <cmath>
#include <functional>

using platform::WindowImpl;

namespace {

// In pixels; sizes given to ResizeTo() are one less.
constexpr float kBarHeight = 20;
constexpr float kTitlePad = 8;   // on each side of a title
constexpr float kFirstTitle = 2; // left of the first title
constexpr rgb_color kBarLight = {255, 255, 255, 255};
constexpr rgb_color kBarShadow = {150, 150, 150, 255};
constexpr rgb_color kHighlight = {64, 96, 168, 255};
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kTextSelected = {255, 255, 255, 255};

} // namespace

// The titles that the window's right edge cuts off, shown beside the window while a menu
// is open, so that a window narrower than its bar still reaches every menu. It never gets
// the pointer itself: the open menu holds it.
class BMenuBar::TitleTail : public BView {
public:
	TitleTail(BMenuBar* bar, BRect frame) : BView(frame, "", B_FOLLOW_NONE, B_WILL_DRAW), fBar(bar)
	{
		SetViewColor(bar->ViewColor());
	}
	~TitleTail() override
	{
		// Clears the bar's pointer when the tail is deleted by something other than _HideTail(),
		// which has cleared it already.
		if (fBar->fTail == this)
			fBar->fTail = nullptr;
	}
	void Draw(BRect /*updateRect*/) override { fBar->_DrawTitles(this, fBar->fTailFrom); }

private:
	BMenuBar* fBar;
};

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
				   bool resizeToFit)
	: BMenu(frame, name, resizingMode, layout), fResizeToFit(resizeToFit)
{
}

BMenuBar::~BMenuBar()
{
	_Close();
}

float
BMenuBar::PreferredHeight()
{
	return kBarHeight;
}

void
BMenuBar::AttachedToWindow()
{
	// The resize comes before _LayoutBar(), which takes the height of the titles from the bounds.
	if (fResizeToFit)
		ResizeTo(Window()->Bounds().Width() - Frame().left, kBarHeight - 1);
	_LayoutBar();
	for (BMenuItem* item : fItems)
		_AddShortcuts(item);
}

void
BMenuBar::DetachedFromWindow()
{
	// The menu is closed and the shortcuts are removed here because both kinds of cleanup work on
	// the window the bar is leaving.
	_Close();
	for (BMenuItem* item : fItems)
		_RemoveShortcuts(item);
}

// Registers the item and everything below it, at any depth. Needs a window. The window gets a copy
// of the message, and the item keeps its own.
void
BMenuBar::_AddShortcuts(BMenuItem* item)
{
	if (item->fShortcut != 0 && item->Message() != nullptr) {
		Window()->AddShortcut(uint32(uchar(item->fShortcut)), B_COMMAND_KEY | item->fModifiers,
							  new BMessage(*item->Message()));
	}
	if (item->fSubmenu != nullptr) {
		for (BMenuItem* child : item->fSubmenu->fItems)
			_AddShortcuts(child);
	}
}

void
BMenuBar::_RemoveShortcuts(BMenuItem* item)
{
	// Uses the same key and modifiers as _AddShortcuts(), so that the entry it made is the one
	// found.
	if (item->fShortcut != 0 && item->Message() != nullptr)
		Window()->RemoveShortcut(uint32(uchar(item->fShortcut)), B_COMMAND_KEY | item->fModifiers);
	if (item->fSubmenu != nullptr) {
		for (BMenuItem* child : item->fSubmenu->fItems)
			_RemoveShortcuts(child);
	}
}

void
BMenuBar::_LayoutBar()
{
	float x = kFirstTitle;
	float bottom = Bounds().bottom;
	for (BMenuItem* item : fItems) {
		// Titles touch without a gap: a label 30 wide takes 46 pixels, so the first title covers 2
		// to 47 and the next starts at 48. Titles may run past the bar's right edge; _ShowTail()
		// relies on that.
		float w = std::ceil(StringWidth(item->Label())) + 2 * kTitlePad;
		item->fFrame = BRect(x, 0, x + w - 1, bottom);
		x += w;
	}
}

int32
BMenuBar::_IndexAt(BPoint where) const
{
	// Keeps the cut-off part of a title from being hit; past this test only x matters.
	if (!Bounds().Contains(where))
		return -1;
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->fFrame.left <= where.x && where.x <= fItems[i]->fFrame.right)
			return int32(i);
	}
	return -1;
}

void
BMenuBar::Draw(BRect /*updateRect*/)
{
	_DrawTitles(this, 0);
}

// Shared by the bar and its tail. `fromX` is the bar coordinate shown at the view's left edge:
// with 152, a title at 140 to 185 is drawn at -12 to 33, so its cut-off half continues in the
// tail.
void
BMenuBar::_DrawTitles(BView* view, float fromX) const
{
	BRect b = view->Bounds();
	view->BeginLineArray(2);
	view->AddLine(b.LeftTop(), b.RightTop(), kBarLight);
	view->AddLine(b.LeftBottom(), b.RightBottom(), kBarShadow);
	view->EndLineArray();
	font_height fh;
	view->GetFontHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	float baseline = std::floor(b.top + (b.Height() + 1 - ascent - descent) / 2) + ascent - 1;
	for (size_t i = 0; i < fItems.size(); i++) {
		BMenuItem* item = fItems[i];
		BRect title = item->fFrame.OffsetByCopy(-fromX, 0);
		if (title.right < b.left || title.left > b.right)
			continue;
		bool open = int32(i) == fOpen;
		if (open) {
			view->SetHighColor(kHighlight);
			// Leaves the light top row and the shadowed bottom row visible.
			view->FillRect(BRect(title.left, b.top + 1, title.right, b.bottom - 1));
		}
		view->SetHighColor(open ? kTextSelected : kText);
		view->DrawString(item->Label(), BPoint(title.left + kTitlePad, baseline));
	}
}

int32
BMenuBar::_TitleAt(BPoint windowPoint) const
{
	// The tail is asked first, as it lies outside the bar's bounds. Its x is shifted back to bar
	// coordinates, in which the item frames are kept.
	if (fTail != nullptr) {
		BPoint inTail = fTail->ConvertFromWindow(windowPoint);
		if (fTail->Bounds().Contains(inTail)) {
			float x = inTail.x + fTailFrom;
			for (size_t i = 0; i < fItems.size(); i++) {
				if (fItems[i]->fFrame.left <= x && x <= fItems[i]->fFrame.right)
					return int32(i);
			}
			return -1;
		}
	}
	return _IndexAt(ConvertFromWindow(windowPoint));
}

void
BMenuBar::_ShowTail()
{
	if (fTail != nullptr || !fPopped || fItems.empty())
		return;
	float barRight = Bounds().right;
	float end = fItems.back()->fFrame.right;
	// All titles fit, so no tail is needed.
	if (end <= barRight)
		return;
	WindowImpl* impl = WindowImpl::of(Window());
	BPoint at = ConvertToWindow(BPoint(barRight + 1, 0));
	// Covers just the missing part: with the last title ending at 185 and the bar at 151, the tail
	// is 34 pixels wide, which as a BRect is a width of 33.
	auto* tail =
		new TitleTail(this, BRect(at.x, at.y, at.x + (end - barRight - 1), at.y + Bounds().bottom));
	fTailFrom = barRight + 1;
	impl->top_view()->AddChild(tail);
	// Set before the popup is opened, so that _HideTail() can undo everything if that fails.
	fTail = tail;
	if (!impl->open_popup(tail))
		_HideTail();
}

void
BMenuBar::_HideTail()
{
	BView* tail = fTail;
	// Cleared first, so that a second call finds nothing to do and the tail's destructor leaves
	// the bar alone.
	fTail = nullptr;
	if (tail == nullptr)
		return;
	if (Window() != nullptr) {
		WindowImpl* impl = WindowImpl::of(Window());
		// The popup is closed while the tail is still a child of the window's top view; only after
		// its removal is the tail deleted.
		impl->close_popup(tail);
		impl->top_view()->RemoveChild(tail);
	}
	delete tail;
}

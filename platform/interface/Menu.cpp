// BMenu: a column of items that opens from a menu bar, and draws itself.
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr rgb_color kMenuBack = {240, 240, 240, 255};
constexpr rgb_color kMenuBorder = {96, 96, 96, 255};
constexpr rgb_color kHighlight = {64, 96, 168, 255};
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kTextSelected = {255, 255, 255, 255};
constexpr rgb_color kSeparatorDark = {160, 160, 160, 255};
constexpr rgb_color kSeparatorLight = {255, 255, 255, 255};

// Column geometry: the mark column before the labels, the gap before the shortcuts.
// At 10 px the "Scores" menu just fits the narrowest main window (152 pixels).
constexpr float kMarkColumn = 15;
constexpr float kRightPad = 6;
constexpr float kShortcutGap = 9;
constexpr float kSeparatorHeight = 7;
constexpr float kPad = 2; // above the first item and below the last
// Menus shrink their text down to this size to fit a narrow window.
constexpr float kSmallestFont = 9;

// Builds the text shown at the right of an item, such as "Shift+Ctrl+N" for the key 'n' with
// B_SHIFT_KEY. Key 0 means no shortcut and gives an empty string, for which no text is drawn.
std::string
shortcut_label(const BMenuItem* item)
{
	uint32 modifiers = 0;
	char key = item->Shortcut(&modifiers);
	if (key == 0)
		return "";
	std::string text;
	if (modifiers & B_SHIFT_KEY)
		text += "Shift+";
	text += "Ctrl+";
	// The cast matters: toupper() is undefined for a negative char value.
	text += char(std::toupper(uchar(key)));
	return text;
}

BFont
font_of_size(float size)
{
	BFont font;
	font.SetSize(size);
	return font;
}

// Rounds ascent and descent up separately, as _DrawItem() does, so that three pixels stay free
// above and below the text: 11 + 3 + 6 gives a 20-pixel row.
float
item_height(const BFont& font)
{
	font_height fh;
	font.GetHeight(&fh);
	return std::ceil(fh.ascent) + std::ceil(fh.descent) + 6;
}

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
	: BView(BRect(0, 0, 0, 0), name, B_FOLLOW_NONE, B_WILL_DRAW), fLayout(layout)
{
	SetViewColor(kMenuBack);
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, menu_layout layout)
	: BView(frame, name, resizingMode, B_WILL_DRAW), fLayout(layout)
{
}

BMenu::~BMenu()
{
	// Done while the superitem still links this menu to its bar. When a bar itself is destroyed,
	// its BMenuBar part is already gone here, so the cast in _Bar() gives null.
	if (BMenuBar* bar = _Bar())
		bar->_MenuDeleted(this);
	if (fSuperitem != nullptr)
		fSuperitem->fSubmenu = nullptr;
	for (BMenuItem* item : fItems) {
		// Cleared before the delete, so that the item does not point back into a menu whose
		// destructor is running.
		item->fMenu = nullptr;
		delete item;
	}
	fItems.clear();
}

BMenuBar*
BMenu::_Bar() const
{
	const BMenu* menu = this;
	// Climbs from superitem to owning menu until there is none. The cast then gives null if the
	// topmost menu is not a bar, as for a menu that has not been added to one yet.
	while (menu->fSuperitem != nullptr && menu->fSuperitem->fMenu != nullptr)
		menu = menu->fSuperitem->fMenu;
	return dynamic_cast<BMenuBar*>(const_cast<BMenu*>(menu));
}

bool
BMenu::AddItem(BMenuItem* item)
{
	// An item belongs to one menu at a time; a refused item stays with the caller.
	if (item == nullptr || item->fMenu != nullptr)
		return false;
	item->fMenu = this;
	fItems.push_back(item);
	_ItemAdded(item);
	return true;
}

bool
BMenu::AddItem(BMenu* submenu)
{
	if (submenu == nullptr || submenu->fSuperitem != nullptr)
		return false;
	return AddItem(new BMenuItem(submenu));
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem());
}

void
BMenu::_ItemAdded(BMenuItem* item)
{
	BMenuBar* bar = _Bar();
	if (bar == nullptr)
		return;
	// Before the bar is in a window there is nowhere to register shortcuts; AttachedToWindow()
	// then does it for all items.
	if (bar->Window() != nullptr)
		bar->_AddShortcuts(item);
	if (bar == this)
		bar->_LayoutBar();
	else if (bar->fOpenMenu == this && bar->fPopped)
		bar->_Open(bar->fOpen); // a popup keeps its size: a new one, laid out anew
	else if (Window() != nullptr && Window() == bar->Window())
		_LayoutColumn(Window()->Bounds().Width() + 1, Frame().Width() + 1);
	Invalidate();
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	return index >= 0 && index < int32(fItems.size()) ? fItems[size_t(index)] : nullptr;
}

BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	// Searches depth first: an item's own label is compared before its submenu is searched, and
	// the first match wins.
	for (BMenuItem* item : fItems) {
		if (item->fLabel == label)
			return item;
		if (item->fSubmenu != nullptr) {
			if (BMenuItem* found = item->fSubmenu->FindItem(label))
				return found;
		}
	}
	return nullptr;
}

void
BMenu::_LayoutColumn(float maxWidth, float minWidth)
{
	float width = 0;
	// Tries 12, 11, 10 and 9 until the column fits. With labels 60 and shortcuts 40 wide, the
	// width is 1 + 15 + 60 + (9 + 40) + 6 + 1 = 132, the outer ones being the border.
	for (fFontSize = 12; fFontSize >= kSmallestFont; fFontSize--) {
		BFont font = font_of_size(fFontSize);
		float labels = 0, shortcuts = 0;
		for (BMenuItem* item : fItems) {
			labels = std::max(labels, std::ceil(font.StringWidth(item->Label())));
			shortcuts =
				std::max(shortcuts, std::ceil(font.StringWidth(shortcut_label(item).c_str())));
		}
		width = 1 + kMarkColumn + labels + (shortcuts > 0 ? kShortcutGap + shortcuts : 0) +
				kRightPad + 1;
		if (width <= maxWidth)
			break;
	}
	// When no size fits, the loop ends at 8. The size goes back to 9, which is the size `width`
	// was last measured at, and the menu stays wider than maxWidth.
	fFontSize = std::max(fFontSize, kSmallestFont);
	width = std::max(width, minWidth);
	float rowHeight = item_height(font_of_size(fFontSize));
	float y = 1 + kPad;
	for (BMenuItem* item : fItems) {
		float h = item->IsSeparator() ? kSeparatorHeight : rowHeight;
		// Leaves columns 0 and width - 1 to the border.
		item->fFrame = BRect(1, y, width - 2, y + h - 1);
		y += h;
	}
	// ResizeTo() takes one less than the pixel count. Two 20-pixel rows and a separator end with y
	// = 3 + 20 + 7 + 20 = 50, so the bottom border lies on row 52.
	ResizeTo(width - 1, y + kPad);
}

int32
BMenu::_IndexAt(BPoint where) const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->fFrame.Contains(where))
			return int32(i);
	}
	return -1;
}

int32
BMenu::_Selectable(int32 from, int32 step) const
{
	int32 n = int32(fItems.size());
	for (int32 k = 0; k < n; k++) {
		// The second modulo brings negative values into range: with 5 items, from -1 and step -1,
		// the first candidate is 4. `from` itself is tried first, and an empty menu skips the
		// loop, so nothing is divided by zero.
		int32 i = ((from + step * k) % n + n) % n;
		if (!fItems[size_t(i)]->IsSeparator())
			return i;
	}
	return -1;
}

void
BMenu::_Select(int32 index)
{
	BMenuItem* item = ItemAt(index);
	// Pointing at a separator clears the highlight.
	if (item != nullptr && item->IsSeparator())
		index = -1;
	if (index == fSelected)
		return;
	// Only the old and the new row are repainted.
	if (BMenuItem* old = ItemAt(fSelected))
		Invalidate(old->fFrame);
	fSelected = index;
	if (BMenuItem* now = ItemAt(fSelected))
		Invalidate(now->fFrame);
}

void
BMenu::Draw(BRect updateRect)
{
	BRect b = Bounds();
	SetHighColor(kMenuBorder);
	StrokeRect(b);
	BFont font = font_of_size(fFontSize);
	// Must be the size _LayoutColumn() settled on: _DrawItem() measures with the view's font, and
	// the frames were made for that size.
	SetFont(&font);
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->fFrame.Intersects(updateRect))
			_DrawItem(fItems[i], int32(i) == fSelected);
	}
}

void
BMenu::_DrawItem(BMenuItem* item, bool selected)
{
	BRect r = item->fFrame;
	if (item->IsSeparator()) {
		// The middle of a seven-pixel separator: for rows 23 to 29 the dark line is on 26 and the
		// light one on 27.
		float y = std::floor(r.top + r.Height() / 2);
		BeginLineArray(2);
		AddLine(BPoint(r.left + 3, y), BPoint(r.right - 3, y), kSeparatorDark);
		AddLine(BPoint(r.left + 3, y + 1), BPoint(r.right - 3, y + 1), kSeparatorLight);
		EndLineArray();
		return;
	}
	if (selected) {
		SetHighColor(kHighlight);
		FillRect(r);
	}
	rgb_color text = selected ? kTextSelected : kText;
	font_height fh;
	GetFontHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	float top = std::floor(r.top + (r.Height() + 1 - ascent - descent) / 2);
	float baseline = top + ascent - 1;
	SetHighColor(text);
	if (item->IsMarked()) {
		// A check mark two pixels thick, in the mark column.
		float midY = std::floor(r.top + r.Height() / 2) + 1;
		float x = r.left + 3;
		for (float dy = 0; dy <= 1; dy++) {
			StrokeLine(BPoint(x, midY - 1 + dy), BPoint(x + 3, midY + 2 + dy));
			StrokeLine(BPoint(x + 3, midY + 2 + dy), BPoint(x + 9, midY - 4 + dy));
		}
	}
	DrawString(item->Label(), BPoint(r.left + kMarkColumn, baseline));
	std::string shortcut = shortcut_label(item);
	if (!shortcut.empty()) {
		float w = std::ceil(StringWidth(shortcut.c_str()));
		// Right-aligned, so that shortcuts of different lengths end in the same column.
		DrawString(shortcut.c_str(), BPoint(r.right + 1 - kRightPad - w, baseline));
	}
	if (item->Submenu() != nullptr) {
		// Nested menus are not opened; the arrow says there is one.
		float x = r.right - 6, y = std::floor(r.top + r.Height() / 2);
		// Vertical strokes of 7, 5, 3 and 1 pixels form a triangle pointing right.
		for (float dx = 0; dx < 4; dx++)
			StrokeLine(BPoint(x - 3 + dx, y - 3 + dx), BPoint(x - 3 + dx, y + 3 - dx));
	}
}

// The move hook is not given the buttons, so they are read from the message the window is
// handling; with no window or message the result is 0.
static uint32
current_buttons(BWindow* window)
{
	int32 buttons = 0;
	if (window != nullptr && window->CurrentMessage() != nullptr)
		window->CurrentMessage()->FindInt32("buttons", &buttons);
	return uint32(buttons);
}

void
BMenu::MouseDown(BPoint where)
{
	// Passed in window coordinates, since the pointer may be over the bar or its tail rather than
	// this menu. The test against `this` keeps a bar from handing the event to itself.
	if (BMenuBar* bar = _Bar(); bar != nullptr && bar != this)
		bar->_TrackDown(ConvertToWindow(where));
}

void
BMenu::MouseUp(BPoint where)
{
	if (BMenuBar* bar = _Bar(); bar != nullptr && bar != this)
		bar->_TrackUp(ConvertToWindow(where));
}

void
BMenu::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/)
{
	if (BMenuBar* bar = _Bar(); bar != nullptr && bar != this)
		bar->_TrackMoved(ConvertToWindow(where), current_buttons(Window()));
}

void
BMenu::KeyDown(const char* bytes, int32 numBytes)
{
	if (BMenuBar* bar = _Bar(); bar != nullptr && bar != this && numBytes > 0) {
		bar->_TrackKey(bytes);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

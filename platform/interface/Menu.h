// BMenu: a list of items, shown as a column that opens from a menu bar.
#pragma once

#include <InterfaceDefs.h>
#include <View.h>

#include <string>
#include <vector>

class BMenuBar;
class BMenuItem;

class BMenu : public BView {
public:
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu();

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenu* submenu);
	bool AddSeparatorItem();
	int32 CountItems() const { return int32(fItems.size()); }
	BMenuItem* ItemAt(int32 index) const;
	BMenuItem* FindItem(const char* label) const;
	menu_layout Layout() const { return fLayout; }

	void Draw(BRect updateRect) override;
	// While open, the menu has the pointer and the keyboard; it hands both to its bar.
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;

	// The highlighted item of an open menu, or -1.
	int32 SelectedIndex() const { return fSelected; }

protected:
	// For a bar: a view with its own frame and resizing mode.
	BMenu(BRect frame, const char* name, uint32 resizingMode, menu_layout layout);

	friend class BMenuBar;
	friend class BMenuItem;

	std::vector<BMenuItem*> fItems;
	menu_layout fLayout;
	BMenuItem* fSuperitem = nullptr;

private:
	// The bar this menu hangs from, or null.
	BMenuBar* _Bar() const;
	void _ItemAdded(BMenuItem* item);
	// Item frames and the menu's size, in the largest font size that fits `maxWidth`.
	void _LayoutColumn(float maxWidth, float minWidth);
	int32 _IndexAt(BPoint where) const;
	void _Select(int32 index);
	// The next item that can be chosen, from `from` in direction `step`, wrapping; or -1.
	int32 _Selectable(int32 from, int32 step) const;
	void _DrawItem(BMenuItem* item, bool selected);

	int32 fSelected = -1;
	float fFontSize = 12;
};

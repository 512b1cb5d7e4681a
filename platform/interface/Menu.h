// BMenu: a list of items, shown as a column that opens from a menu bar.
#pragma once

#include <InterfaceDefs.h>
#include <View.h>

#include <string>
#include <vector>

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
	BMenuItem* Superitem() const { return fSuperitem; }
	menu_layout Layout() const { return fLayout; }

	void Draw(BRect updateRect) override;

protected:
	friend class BMenuBar;
	friend class BMenuItem;

	std::vector<BMenuItem*> fItems;
	menu_layout fLayout;
	BMenuItem* fSuperitem = nullptr;
};

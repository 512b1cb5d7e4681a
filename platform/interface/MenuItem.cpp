// BMenuItem and BSeparatorItem: a menu's entries, with their message, shortcut and mark.
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
	: fLabel(label != nullptr ? label : ""), fMessage(message), fShortcut(shortcut),
	  fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu) : fSubmenu(submenu)
{
	if (submenu != nullptr) {
		fLabel = submenu->Name();
		submenu->fSuperitem = this;
	}
}

BMenuItem::~BMenuItem()
{
	if (fSubmenu != nullptr) {
		fSubmenu->fSuperitem = nullptr;
		delete fSubmenu;
	}
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fModifiers;
	return fShortcut;
}

void
BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	fMarked = marked;
	// Seen only while the menu is open; otherwise the next opening draws it.
	if (fMenu != nullptr)
		fMenu->Invalidate(fFrame);
}

BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr) {}

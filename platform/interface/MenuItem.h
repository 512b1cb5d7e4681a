// BMenuItem: one entry of a menu, with a message, a shortcut and a check mark.
#pragma once

#include <Rect.h>
#include <SupportDefs.h>

#include <memory>
#include <string>

class BMenu;
class BMessage;

class BMenuItem {
public:
	// Takes ownership of the message. A shortcut is the character with the command key;
	// `modifiers` adds further keys.
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// An item that opens a submenu; takes ownership of it.
	explicit BMenuItem(BMenu* submenu);
	virtual ~BMenuItem();

	const char* Label() const { return fLabel.c_str(); }
	BMessage* Message() const { return fMessage.get(); }
	char Shortcut(uint32* modifiers = nullptr) const;
	void SetMarked(bool marked);
	bool IsMarked() const { return fMarked; }
	BMenu* Submenu() const { return fSubmenu; }
	BMenu* Menu() const { return fMenu; }
	virtual bool IsSeparator() const { return false; }
	BRect Frame() const { return fFrame; }

private:
	friend class BMenu;
	friend class BMenuBar;

	std::string fLabel;
	std::unique_ptr<BMessage> fMessage;
	char fShortcut = 0;
	uint32 fModifiers = 0;
	bool fMarked = false;
	BMenu* fSubmenu = nullptr;
	BMenu* fMenu = nullptr;
	BRect fFrame;
};

class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	bool IsSeparator() const override { return true; }
};

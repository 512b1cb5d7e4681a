// BMenuBar: the row of menus at the top of a window.
#pragma once

#include <Menu.h>

namespace platform {
class WindowImpl;
}

class BMenuBar : public BMenu {
public:
	// With resizeToFit the bar takes the window's width and its own height when attached.
	BMenuBar(BRect frame, const char* name,
			 uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
			 menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;

	// The bar's height in pixels, the same for every bar.
	static float PreferredHeight();

	// The index of the open menu, or -1.
	int32 OpenMenuIndex() const { return fOpen; }

private:
	friend class BMenu;
	friend class platform::WindowImpl;
	friend class BWindow;
	class TitleTail;

	void _LayoutBar();
	int32 _IndexAt(BPoint where) const;
	// The title under a window point: on the bar, or on its tail beside the window.
	int32 _TitleAt(BPoint windowPoint) const;
	// Draws the titles into `view` (the bar or its tail), whose x = 0 is the bar's `fromX`.
	void _DrawTitles(BView* view, float fromX) const;
	void _ShowTail();
	void _HideTail();
	// F10: opens the first menu with its first item chosen, or closes the open one.
	void _KeyToggle();
	// Another window took the focus: a menu in a popup closes.
	void _WindowDeactivated();
	// Takes the open menu out of the window (its popup first).
	void _TakeDown(BMenu* menu);
	void _Open(int32 index);
	// Takes the open menu down; `swallow` keeps the pointer until the press that closed
	// it ends, so that no view beneath sees half a click.
	void _Close(bool swallow = false);
	void _Choose(BMenuItem* item);
	void _TrackDown(BPoint windowPoint);
	void _TrackMoved(BPoint windowPoint, uint32 buttons);
	void _TrackUp(BPoint windowPoint);
	void _TrackKey(const char* bytes);
	void _AddShortcuts(BMenuItem* item);
	void _RemoveShortcuts(BMenuItem* item);
	void _MenuDeleted(BMenu* menu);

	bool fResizeToFit;
	int32 fOpen = -1;
	BMenu* fOpenMenu = nullptr;
	bool fSwallow = false;
	BView* fPreviousFocus = nullptr;
	bool fPopped = false; // the open menu is in a popup of its own
	// The titles past the window's right edge, beside it while a menu is open (popups
	// only); fTailFrom is the bar x where it begins.
	BView* fTail = nullptr;
	float fTailFrom = 0;
};

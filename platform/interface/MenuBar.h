// BMenuBar: the row of menus at the top of a window.
#pragma once

#include <Menu.h>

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
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void KeyDown(const char* bytes, int32 numBytes) override;

	// The bar's height in pixels, the same for every bar.
	static float PreferredHeight();

	// The index of the open menu, or -1.
	int32 OpenMenuIndex() const { return fOpen; }

private:
	friend class BMenu;

	void _LayoutBar();
	int32 _IndexAt(BPoint where) const;
	void _Open(int32 index, bool byPress);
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
};

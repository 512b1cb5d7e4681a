// BStringView: a line of static text.
#pragma once

#include <View.h>

#include <string>

class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
				uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	virtual ~BStringView();

	void Draw(BRect updateRect) override;
	void AttachedToWindow() override;

	// Redraws the view when it is attached.
	void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }
	void SetAlignment(alignment flag);
	alignment Alignment() const { return fAlignment; }
	// BView::SetFont, and the text is drawn again.
	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

private:
	std::string fText;
	alignment fAlignment = B_ALIGN_LEFT;
};

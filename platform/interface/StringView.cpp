// BStringView: one line of text on the parent's background, aligned left, right or centred.
#include <StringView.h>

#include <cmath>

// Keeps its own text, draws it on one baseline and asks for a redraw when the text, alignment or
// font changes. A null text is held as an empty one, for which Draw paints nothing. The background
// is taken from the parent at attachment.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
						 uint32 flags)
	: BView(frame, name, resizingMode, flags), fText(text != nullptr ? text : "")
{
}

BStringView::~BStringView() = default;

void
BStringView::AttachedToWindow()
{
	if (Parent() == nullptr)
		return;
	rgb_color background = Parent()->ViewColor();
	if (background != B_TRANSPARENT_32_BIT)
		SetViewColor(background);
}

void
BStringView::Draw(BRect /*updateRect*/)
{
	if (fText.empty())
		return;
	BRect b = Bounds();
	float width = StringWidth(fText.c_str());
	float x = b.left;
	if (fAlignment == B_ALIGN_RIGHT)
		x = b.right + 1 - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = b.left + (b.Width() + 1 - width) / 2;
	font_height fh;
	GetFontHeight(&fh);
	float ascent = std::ceil(fh.ascent), descent = std::ceil(fh.descent);
	// Height() is one less than the number of pixel rows, hence the + 1. With Height() 19, ascent
	// 12 and descent 3, the text starts at floor(2.5) = 2 and its baseline is 13.
	float y = std::floor(b.top + (b.Height() + 1 - ascent - descent) / 2) + ascent - 1;
	DrawString(fText.c_str(), BPoint(std::floor(x), y));
}

void
BStringView::SetText(const char* text)
{
	std::string next = text != nullptr ? text : "";
	if (next == fText)
		return;
	fText = std::move(next);
	Invalidate();
}

void
BStringView::SetAlignment(alignment flag)
{
	if (flag == fAlignment)
		return;
	fAlignment = flag;
	Invalidate();
}

void
BStringView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	Invalidate();
}

// BFont: a face and size for drawing and measuring text.
#pragma once

#include <SupportDefs.h>

enum {
	B_FONT_FAMILY_AND_STYLE = 0x0001,
	B_FONT_SIZE = 0x0002,
	B_FONT_ALL = 0x00ff,
};

struct font_height {
	float ascent;
	float descent;
	float leading;
};

// A plain value: the size and the bold flag are all that is handed to the backend for measuring,
// so two equal fonts measure alike.
class BFont {
public:
	// be_plain_font: 12 px, not bold.
	constexpr BFont() : fSize(12), fBold(false) {}
	BFont(const BFont& font) = default;
	BFont& operator=(const BFont& font) = default;

	// The setters are constexpr so that Font.cpp can build its bold font at compile time.
	constexpr void SetSize(float size) { fSize = size; }
	float Size() const { return fSize; }
	constexpr void SetBold(bool bold) { fBold = bold; }
	bool IsBold() const { return fBold; }

	// A null string measures 0.
	float StringWidth(const char* string) const;
	void GetHeight(font_height* height) const;

	bool operator==(const BFont& o) const { return fSize == o.fSize && fBold == o.fBold; }

private:
	float fSize;
	bool fBold;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;

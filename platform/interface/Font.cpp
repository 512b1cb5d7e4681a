// BFont: measuring through the display backend, and the two system fonts.
#include "../backend/Backend.h"

#include <Font.h>

namespace {

constexpr BFont
bold_font()
{
	BFont font;
	font.SetBold(true);
	return font;
}

// Constant-initialised, so static objects of other files may use them.
constinit const BFont kPlainFont;
constinit const BFont kBoldFont = bold_font();

} // namespace

const BFont* be_plain_font = &kPlainFont;
const BFont* be_bold_font = &kBoldFont;

float
BFont::StringWidth(const char* string) const
{
	return string != nullptr ? platform::backend().text_width({fSize, fBold}, string) : 0;
}

void
BFont::GetHeight(font_height* height) const
{
	if (height != nullptr) {
		platform::TextHeight h = platform::backend().text_height({fSize, fBold});
		*height = {h.ascent, h.descent, h.leading};
	}
}

// Text as every backend measures and draws it: the faces and glyphs of font/Text.h.
#include "Backend.h"

#include "font/Text.h"

namespace platform {

float
Backend::text_width(const TextStyle& style, const char* utf8)
{
	return text::string_width(style, utf8);
}

TextHeight
Backend::text_height(const TextStyle& style)
{
	return text::get_height(style);
}

void
Backend::draw_text(render::Surface& surface, const TextStyle& style, const char* utf8, int x, int y,
				   render::pixel color, render::IRect clip)
{
	text::draw(surface, style, utf8, x, y, color, clip);
}

std::string
Backend::text_notice()
{
	return text::missing_faces_notice();
}

} // namespace platform

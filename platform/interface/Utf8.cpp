// UTF-8 for the controls: character steps and the printable part of a text.
#include "Utf8.h"

namespace platform::utf8 {

// Steps through text by whole UTF-8 characters and filters it for a one-line field. printable_part
// asks printable_length at each position, copies a good character whole and skips a refused byte.
// Filtered text therefore holds complete characters, and step can find a boundary by passing over
// continuation bytes.
size_t
step(std::string_view text, size_t offset, int direction)
{
	if (direction < 0 ? offset == 0 : offset >= text.size())
		return offset;
	do
		offset = direction < 0 ? offset - 1 : offset + 1;
	while (offset > 0 && offset < text.size() && is_continuation(text[offset]));
	return offset;
}

size_t
printable_length(const char* p, size_t available)
{
	uchar c = uchar(p[0]);
	size_t n;
	uint32 cp;
	if (c < 0x80) {
		n = 1;
		cp = c;
	} else if (c >= 0xc2 && c <= 0xdf) {
		n = 2;
		cp = c & 0x1f;
	} else if (c >= 0xe0 && c <= 0xef) {
		n = 3;
		cp = c & 0x0f;
	} else if (c >= 0xf0 && c <= 0xf4) {
		n = 4;
		cp = c & 0x07;
	} else {
		return 0;
	}
	if (n > available)
		return 0;
	for (size_t i = 1; i < n; i++) {
		if (!is_continuation(p[i]))
			return 0;
		cp = (cp << 6) | (uchar(p[i]) & 0x3f);
	}
	// An overlong form uses more bytes than its value needs: e0 80 af decodes to 0x2f, though
	// three bytes start at 0x800.
	bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
	bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
	bool control = cp < 0x20 || (cp >= 0x7f && cp < 0xa0);
	if (overlong || surrogate || control || cp > 0x10ffff)
		return 0;
	return n;
}

std::string
printable_part(const char* text, size_t length, size_t room)
{
	std::string out;
	for (size_t i = 0; i < length && text[i] != '\n' && text[i] != '\r';) {
		size_t n = printable_length(text + i, length - i);
		if (n == 0) {
			i++;
			continue;
		}
		// Stops at the first character that does not fit, even if a shorter one follows.
		if (out.size() + n > room)
			break;
		out.append(text + i, n);
		i += n;
	}
	return out;
}

} // namespace platform::utf8

// UTF-8 for the controls: stepping over whole characters, and what of a text may be shown.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>

namespace platform::utf8 {

// Whether the byte continues a character begun before it.
inline bool
is_continuation(char c)
{
	return (uchar(c) & 0xc0) == 0x80;
}

// The character boundary next to `offset` (a boundary) in `text`: the one before it for a
// negative `direction`, else the one after. `offset` itself at the start or the end.
size_t step(std::string_view text, size_t offset, int direction);

// The length of the valid UTF-8 sequence at p that is not a control character, else 0.
size_t printable_length(const char* p, size_t available);

// What of `text` a one-line field takes: its first line, without control characters or
// broken UTF-8, and only the whole characters that fit in `room` bytes.
std::string printable_part(const char* text, size_t length, size_t room);

} // namespace platform::utf8

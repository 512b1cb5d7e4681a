// The page's keys and modifiers as the kits' codes: what the desktop backend's seam offers the
// page to fill a key's input with.
#include "Screen.h"

#include <InputCodes.h>

#include <cstring>

namespace platform::desktop {

namespace {

struct Named {
	const char* key;
	char code;
};
constexpr Named kNamed[] = {
	{"Escape", B_ESCAPE},
	{"Enter", B_ENTER},
	{"Backspace", B_BACKSPACE},
	{"Tab", B_TAB},
	{"ArrowLeft", B_LEFT_ARROW},
	{"ArrowRight", B_RIGHT_ARROW},
	{"ArrowUp", B_UP_ARROW},
	{"ArrowDown", B_DOWN_ARROW},
	{"Insert", B_INSERT},
	{"Delete", B_DELETE},
	{"Home", B_HOME},
	{"End", B_END},
	{"PageUp", B_PAGE_UP},
	{"PageDown", B_PAGE_DOWN},
};

// The length of the one UTF-8 character `text` is, or 0 where it is not exactly one.
size_t
one_character(const char* text)
{
	size_t n = strlen(text);
	if (n == 0 || n > 4)
		return 0;
	size_t length = 1;
	unsigned char lead = text[0];
	if (lead >= 0xf0)
		length = 4;
	else if (lead >= 0xe0)
		length = 3;
	else if (lead >= 0xc0)
		length = 2;
	else if (lead >= 0x80)
		return 0;
	return length == n ? n : 0;
}

// The letter or digit of a physical key ("KeyA", "Digit4"), or 0.
char
code_character(const char* code)
{
	if (code == nullptr)
		return 0;
	if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
		return char(code[3] - 'A' + 'a');
	if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
		return code[5];
	return 0;
}

} // namespace

uint32_t
kit_modifiers(bool shift, bool ctrl, bool alt, bool meta)
{
	uint32_t modifiers = 0;
	if (shift)
		modifiers |= B_SHIFT_KEY;
	if (ctrl)
		modifiers |= B_COMMAND_KEY | B_CONTROL_KEY;
	if (alt)
		modifiers |= B_COMMAND_KEY | B_OPTION_KEY;
	if (meta)
		modifiers |= B_COMMAND_KEY;
	return modifiers;
}

bool
key_input(const char* key, const char* code, uint32_t modifiers, Input* out)
{
	if (key == nullptr || out == nullptr)
		return false;
	Input input;
	input.kind = Input::Key;
	input.modifiers = modifiers;
	for (const Named& named : kNamed) {
		if (strcmp(key, named.key) == 0)
			input.bytes[0] = named.code;
	}
	if (key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
		int n = key[2] == '\0' ? key[1] - '0'
				: key[1] == '1' && key[2] >= '0' && key[2] <= '2' && key[3] == '\0'
					? 10 + key[2] - '0'
					: 0;
		if (n > 0) {
			input.bytes[0] = B_FUNCTION_KEY;
			input.rawKey = B_F1_KEY + n - 1;
		}
	}
	size_t length = input.bytes[0] != '\0' ? 0 : one_character(key);
	if (input.bytes[0] == '\0' && length == 0)
		return false;
	if (length > 0 && (modifiers & B_COMMAND_KEY)) {
		// A shortcut: the key's own letter or digit, whatever Alt or Shift made of it.
		char c = code_character(code);
		if (c == 0 && length == 1)
			c = key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] - 'A' + 'a') : key[0];
		if (c == 0)
			return false;
		input.bytes[0] = c;
	} else if (length > 0) {
		// Typing: the character as the layout made it; the modifiers that made it are spent.
		memcpy(input.bytes, key, length);
		input.modifiers &= ~uint32_t(B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	}
	*out = input;
	return true;
}

} // namespace platform::desktop

// Translation of SDL's buttons, keys and modifiers into the kit's codes.
#include "SdlInput.h"

#include <InputCodes.h>

namespace platform::sdl {

uint32_t
button_bit(uint8_t sdlButton)
{
	switch (sdlButton) {
	case SDL_BUTTON_LEFT:
		return B_PRIMARY_MOUSE_BUTTON;
	case SDL_BUTTON_RIGHT:
		return B_SECONDARY_MOUSE_BUTTON;
	case SDL_BUTTON_MIDDLE:
		return B_TERTIARY_MOUSE_BUTTON;
	default:
		return 0;
	}
}

uint32_t
kit_modifiers(uint16_t sdlMod)
{
	uint32_t modifiers = 0;
	if (sdlMod & KMOD_SHIFT)
		modifiers |= B_SHIFT_KEY;
	// Ctrl and Alt share B_COMMAND_KEY, the bit handle_key() tests before holding a printable key
	// back as a shortcut; with both down, all three bits are set.
	if (sdlMod & KMOD_CTRL)
		modifiers |= B_COMMAND_KEY | B_CONTROL_KEY;
	if (sdlMod & KMOD_ALT)
		modifiers |= B_COMMAND_KEY | B_OPTION_KEY;
	if (sdlMod & KMOD_CAPS)
		modifiers |= B_CAPS_LOCK;
	return modifiers;
}

// A nonzero code makes handle_key() deliver the key at once, or scroll with it, without waiting
// for text.
char
special_key(SDL_Keycode key)
{
	switch (key) {
	case SDLK_ESCAPE:
		return B_ESCAPE;
	case SDLK_RETURN:
	case SDLK_RETURN2:
	case SDLK_KP_ENTER:
		return B_ENTER;
	case SDLK_BACKSPACE:
		return B_BACKSPACE;
	case SDLK_TAB:
		return B_TAB;
	case SDLK_LEFT:
		return B_LEFT_ARROW;
	case SDLK_RIGHT:
		return B_RIGHT_ARROW;
	case SDLK_UP:
		return B_UP_ARROW;
	case SDLK_DOWN:
		return B_DOWN_ARROW;
	case SDLK_INSERT:
		return B_INSERT;
	case SDLK_DELETE:
		return B_DELETE;
	case SDLK_HOME:
		return B_HOME;
	case SDLK_END:
		return B_END;
	case SDLK_PAGEUP:
		return B_PAGE_UP;
	case SDLK_PAGEDOWN:
		return B_PAGE_DOWN;
	default:
		break;
	}
	// Two ranges, because SDL's keycodes for F12 and F13 are not adjacent: Print Screen, Home and
	// the arrows lie between.
	if ((key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24))
		return B_FUNCTION_KEY;
	return 0;
}

int32_t
raw_key(SDL_Keycode key, SDL_Scancode scancode)
{
	// F3 gives B_F1_KEY + 2; F13 and up fall through to the scancode.
	if (key >= SDLK_F1 && key <= SDLK_F12)
		return B_F1_KEY + int32_t(key - SDLK_F1);
	return int32_t(scancode);
}

int
unscale(int displayPixel, int scale)
{
	if (scale <= 1)
		return displayPixel;
	// Plain division rounds toward zero, which would put -1 at scale 2 in pixel 0; here it gives
	// -((1 + 1) / 2) = -1.
	return displayPixel >= 0 ? displayPixel / scale : -((-displayPixel + scale - 1) / scale);
}

} // namespace platform::sdl

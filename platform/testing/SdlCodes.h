// The kit's key, button and modifier codes as SDL sends them, for the test controls' SDL
// driver (internal to platform/testing).
#pragma once

#include <InterfaceDefs.h>
#include <SupportDefs.h>

#include <SDL.h>

namespace platform::test {

// The kit's codes as SDL sends them, written here from SDL's side rather than taken from
// the backend's own tables, so that a wrong entry there fails a test.
struct KeyCode {
	char kit;
	SDL_Keycode sdl;
};
inline constexpr KeyCode kSpecialKeys[] = {
	{B_ESCAPE, SDLK_ESCAPE},  {B_ENTER, SDLK_RETURN},       {B_BACKSPACE, SDLK_BACKSPACE},
	{B_TAB, SDLK_TAB},        {B_LEFT_ARROW, SDLK_LEFT},    {B_RIGHT_ARROW, SDLK_RIGHT},
	{B_UP_ARROW, SDLK_UP},    {B_DOWN_ARROW, SDLK_DOWN},    {B_INSERT, SDLK_INSERT},
	{B_DELETE, SDLK_DELETE},  {B_HOME, SDLK_HOME},          {B_END, SDLK_END},
	{B_PAGE_UP, SDLK_PAGEUP}, {B_PAGE_DOWN, SDLK_PAGEDOWN},
};

struct ButtonCode {
	uint32 kit;
	Uint8 sdl;
};
inline constexpr ButtonCode kButtons[] = {
	{B_PRIMARY_MOUSE_BUTTON, SDL_BUTTON_LEFT},
	{B_SECONDARY_MOUSE_BUTTON, SDL_BUTTON_RIGHT},
	{B_TERTIARY_MOUSE_BUTTON, SDL_BUTTON_MIDDLE},
};

// What a keyboard holds down for the kit's modifiers: Ctrl for the command key.
inline SDL_Keymod
sdl_modifiers(uint32 modifiers)
{
	int mod = KMOD_NONE;
	if (modifiers & B_SHIFT_KEY)
		mod |= KMOD_LSHIFT;
	if (modifiers & B_CONTROL_KEY || (modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) == B_COMMAND_KEY)
		mod |= KMOD_LCTRL;
	if (modifiers & B_OPTION_KEY)
		mod |= KMOD_LALT;
	if (modifiers & B_CAPS_LOCK)
		mod |= KMOD_CAPS;
	return SDL_Keymod(mod);
}

} // namespace platform::test

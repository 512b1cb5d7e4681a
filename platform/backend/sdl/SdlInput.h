// Translation of SDL's buttons, keys and modifiers into the kit's codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// SDL_BUTTON_LEFT/MIDDLE/RIGHT as B_PRIMARY/B_TERTIARY/B_SECONDARY_MOUSE_BUTTON; 0 for others.
uint32_t button_bit(uint8_t sdlButton);

// Shift as B_SHIFT_KEY; Ctrl and Alt both as B_COMMAND_KEY, plus B_CONTROL_KEY or
// B_OPTION_KEY so that a view can still tell them apart.
uint32_t kit_modifiers(uint16_t sdlMod);

// The kit's one-byte code for a key that types no text (B_ESCAPE, B_ENTER, arrows...),
// or 0 when the key's text comes through SDL_TEXTINPUT.
char special_key(SDL_Keycode key);

// The "key" of a key-down: B_F1_KEY to B_F12_KEY for the function keys that have one,
// else SDL's scancode.
int32_t raw_key(SDL_Keycode key, SDL_Scancode scancode);

// A window pixel from a display pixel: divided by the scale, rounded down (also for the
// negative positions a grabbed pointer can report).
int unscale(int displayPixel, int scale);

} // namespace platform::sdl

// The SDL backend's keyboard: keys and text to the focused window, and the keys that scroll a
// window larger than the screen.
#include "SdlBackend.h"
#include "SdlInput.h"

#include <InputCodes.h>

#include <algorithm>
#include <cctype>

namespace platform::sdl {

namespace {

constexpr int kArrowStep = 16;

} // namespace

bool
SdlBackend::scroll_key(SdlWindow& e, WindowPeer& peer, SDL_Keycode key, uint32_t modifiers)
{
	if (modifiers & (B_COMMAND_KEY | B_OPTION_KEY))
		return false;
	int maxX = peer.content_width() - e.width;
	int maxY = peer.content_height() - e.height;
	if (maxX <= 0 && maxY <= 0)
		return false;
	bool shift = modifiers & B_SHIFT_KEY;
	int pageX = std::max(kArrowStep, e.width - kArrowStep);
	int pageY = std::max(kArrowStep, e.height - kArrowStep);
	switch (key) {
	case SDLK_LEFT:
	case SDLK_RIGHT:
	case SDLK_UP:
	case SDLK_DOWN:
		if (shift)
			return false;
		peer.scroll_by(key == SDLK_LEFT    ? -kArrowStep
					   : key == SDLK_RIGHT ? kArrowStep
										   : 0,
					   key == SDLK_UP     ? -kArrowStep
					   : key == SDLK_DOWN ? kArrowStep
										  : 0);
		return true;
	case SDLK_PAGEUP:
	case SDLK_PAGEDOWN: {
		int step = key == SDLK_PAGEUP ? -1 : 1;
		if (shift)
			peer.scroll_by(step * pageX, 0);
		else
			peer.scroll_by(0, step * pageY);
		return true;
	}
	case SDLK_HOME:
	case SDLK_END: {
		bool end = key == SDLK_END;
		if (shift)
			scroll_to(e, peer, end ? maxX : 0, WindowPeer::kKeepAxis);
		else
			scroll_to(e, peer, WindowPeer::kKeepAxis, end ? maxY : 0);
		return true;
	}
	default:
		return false;
	}
}

void
SdlBackend::handle_key(const SDL_KeyboardEvent& event)
{
	SdlWindow* e = window_by_id(event.windowID);
	if (e == nullptr)
		return;
	SDL_Keycode key = event.keysym.sym;
	uint32_t modifiers = kit_modifiers(event.keysym.mod);
	char special = special_key(key);
	if (special != 0) {
		PeerUse peer(fRegistry, e->record);
		if (!peer || scroll_key(*e, *peer, key, modifiers))
			return;
		char bytes[2] = {special, '\0'};
		peer->deliver_key_down(bytes, modifiers, raw_key(key, event.keysym.scancode));
		return;
	}
	if ((modifiers & B_COMMAND_KEY) && key >= 32 && key < 127) {
		// Held until the text event that may follow it is seen (see handle_text).
		fKey = {true, event.windowID, char(key), modifiers, int32_t(event.keysym.scancode)};
	}
	// Any other key's text comes as SDL_TEXTINPUT.
}

void
SdlBackend::flush_key()
{
	if (!fKey.pending)
		return;
	fKey.pending = false;
	SdlWindow* e = window_by_id(fKey.windowID);
	if (e == nullptr)
		return;
	// Before a shortcut such as paste reads the clipboard on the window's thread.
	refresh_clipboard();
	PeerUse peer(fRegistry, e->record);
	if (!peer)
		return;
	char bytes[2] = {fKey.key, '\0'};
	peer->deliver_key_down(bytes, fKey.modifiers, fKey.rawKey);
}

void
SdlBackend::handle_text(const SDL_TextInputEvent& event)
{
	if (fKey.pending) {
		fKey.pending = false;
		// Alt+N also arrives as the text "n": one key, delivered once, as a shortcut.
		// A different text is a character composed with AltGr (right Alt on many
		// layouts): that is typing.
		const char* text = event.text;
		if (text[0] != '\0' && text[1] == '\0' &&
			std::tolower((unsigned char)text[0]) == fKey.key) {
			fKey.pending = true;
			flush_key();
			return;
		}
	}
	SdlWindow* e = window_by_id(event.windowID);
	if (e == nullptr)
		return;
	PeerUse peer(fRegistry, e->record);
	if (!peer)
		return;
	uint32_t modifiers =
		kit_modifiers(SDL_GetModState()) & ~uint32_t(B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	peer->deliver_key_down(event.text, modifiers, 0);
}

} // namespace platform::sdl

// The test controls' driver of the SDL backend on SDL's offscreen video driver: input pushed
// as the SDL events a display would send (so the backend's own key map, button map and
// scale conversion carry it), pixels read back from what each SDL window presented
// (SdlScreen.cpp), and the backend's main-thread turn run by settle().
#include "SdlCodes.h"
#include "TestDriver.h"

#include "../backend/font/Text.h"
#include "../backend/sdl/SdlTesting.h"
#include "../interface/Popup.h"
#include "../interface/WindowImpl.h"

#include <Headless.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::test {

namespace {

class SdlDriver final : public TestDriver {
public:
	explicit SdlDriver(Backend& sdl) : fSdl(sdl)
	{
		const char* setting = getenv("FIELDWARDEN_SCALE");
		fScale =
			setting != nullptr && setting[0] >= '1' && setting[0] <= '3' ? setting[0] - '0' : 1;
		set_screen(1920, 1080);
	}

	bool drain() override { return sdl::testing::drain(fSdl); }

	void set_screen_size(int width, int height) override
	{
		set_screen(width, height);
		SDL_Event event{};
		event.type = SDL_DISPLAYEVENT;
		event.display.display = 0;
		event.display.event = SDL_DISPLAYEVENT_CONNECTED;
		SDL_PushEvent(&event);
	}
	// The offscreen driver always shows popups.
	bool set_popups(bool available) override { return available; }

	void pointer(BWindow* window, Pointer what, BPoint where, uint32 buttons) override
	{
		settle();
		Target target = pointer_target(window, where);
		if (what == Pointer::Down && fHeld == 0)
			fPressed = target.peer;
		// The middle of the window pixel's block of display pixels.
		int x = target.x * fScale + fScale / 2;
		int y = target.y * fScale + fScale / 2;
		SDL_Event event{};
		if (what == Pointer::Move) {
			event.type = SDL_MOUSEMOTION;
			event.motion.windowID = target.id;
			event.motion.x = x;
			event.motion.y = y;
			event.motion.state = sdl_buttons(fHeld);
			SDL_PushEvent(&event);
			return;
		}
		// One event per button that went down or up, as a mouse sends them.
		uint32 changed = what == Pointer::Down ? buttons & ~fHeld : fHeld & ~buttons;
		for (const ButtonCode& b : kButtons) {
			if (!(changed & b.kit))
				continue;
			event = {};
			event.type = what == Pointer::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
			event.button.windowID = target.id;
			event.button.button = b.sdl;
			event.button.state = what == Pointer::Down ? SDL_PRESSED : SDL_RELEASED;
			event.button.clicks = 1;
			event.button.x = x;
			event.button.y = y;
			SDL_PushEvent(&event);
		}
		fHeld = buttons;
		if (fHeld == 0)
			fPressed = nullptr;
	}

	void key(BWindow* window, const char* bytes, uint32 modifiers, int32 rawKey) override
	{
		Uint32 id = id_of(window);
		SDL_Keymod mod = sdl_modifiers(modifiers);
		SDL_Keycode code = SDLK_UNKNOWN;
		if (bytes[0] != '\0' && bytes[1] == '\0') {
			if (bytes[0] == B_FUNCTION_KEY && rawKey >= B_F1_KEY && rawKey <= B_F12_KEY)
				code = SDLK_F1 + (rawKey - B_F1_KEY);
			for (const KeyCode& k : kSpecialKeys) {
				if (k.kit == bytes[0])
					code = k.sdl;
			}
		}
		bool special = code != SDLK_UNKNOWN;
		bool ascii = bytes[0] > ' ' - 1 && uchar(bytes[0]) < 127 && bytes[1] == '\0';
		if (!special && ascii)
			code = std::tolower(uchar(bytes[0]));
		SDL_SetModState(mod);
		if (code != SDLK_UNKNOWN)
			push_key(id, code, mod);
		// A character's text follows its key, unless Ctrl held it back; Alt+N also comes as
		// the text "n".
		bool ctrl = mod & KMOD_CTRL;
		if (!special && !ctrl)
			push_text(id, bytes);
		settle();
		SDL_SetModState(KMOD_NONE);
	}
	void text(BWindow* window, const char* utf8) override
	{
		Uint32 id = id_of(window);
		if (utf8[0] > ' ' - 1 && uchar(utf8[0]) < 127 && utf8[1] == '\0')
			push_key(id, std::tolower(uchar(utf8[0])), KMOD_NONE);
		push_text(id, utf8);
	}

	void close_box(BWindow* window) override { push_window(window, SDL_WINDOWEVENT_CLOSE); }
	void set_active(BWindow* window, bool active) override
	{
		push_window(window, active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
	}

	// Home and End reach the edges; any other place has no key of its own and is asked of
	// the window directly.
	void scroll_to(BWindow* window, int x, int y) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		int maxX = impl->content_width() - surface_width(window);
		int maxY = impl->content_height() - surface_height(window);
		// The keys scroll only a window that does not fit; in one that does they are keys.
		bool keys = (maxX > 0 || maxY > 0) && (x == kKeepAxis || x == 0 || x >= maxX) &&
					(y == kKeepAxis || y == 0 || y >= maxY);
		if (!keys) {
			impl->scroll_to(x, y);
			return;
		}
		Uint32 id = id_of(window);
		if (y != kKeepAxis)
			push_key(id, y == 0 ? SDLK_HOME : SDLK_END, KMOD_NONE);
		if (x != kKeepAxis) {
			SDL_SetModState(KMOD_LSHIFT);
			push_key(id, x == 0 ? SDLK_HOME : SDLK_END, KMOD_LSHIFT);
			settle();
			SDL_SetModState(KMOD_NONE);
		}
	}
	// Wheel notches of 48 pixels, then arrow keys of 16; a rest that neither makes is asked
	// of the window directly.
	void scroll_by(BWindow* window, int dx, int dy) override
	{
		WindowImpl* impl = WindowImpl::of(window);
		if (impl->content_width() <= surface_width(window) &&
			impl->content_height() <= surface_height(window)) {
			impl->scroll_by(dx, dy);
			return;
		}
		Uint32 id = id_of(window);
		int restX = dx % 48, restY = dy % 48;
		if (dx / 48 != 0 || dy / 48 != 0) {
			SDL_Event event{};
			event.type = SDL_MOUSEWHEEL;
			event.wheel.windowID = id;
			event.wheel.x = dx / 48;
			event.wheel.y = -(dy / 48);
			event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
			SDL_PushEvent(&event);
		}
		for (int i = 0; i < std::abs(restX / 16); i++)
			push_key(id, restX < 0 ? SDLK_LEFT : SDLK_RIGHT, KMOD_NONE);
		for (int i = 0; i < std::abs(restY / 16); i++)
			push_key(id, restY < 0 ? SDLK_UP : SDLK_DOWN, KMOD_NONE);
		if (restX % 16 != 0 || restY % 16 != 0) {
			settle();
			WindowImpl::of(window)->scroll_by(restX % 16, restY % 16);
		}
	}

	// Each read-back first lets the backend present what was drawn, as a screen shows it a
	// frame later; headless reads the surface itself, where drawing shows at once.
	rgb_color pixel(BWindow* window, int x, int y) override
	{
		settle();
		return shown(shown_at(window, BPoint(float(x), float(y))));
	}
	rgb_color surface_pixel(BWindow* window, int x, int y) override
	{
		settle();
		return shown(target(WindowImpl::of(window), x, y));
	}
	int surface_width(BWindow* window) override
	{
		settle();
		std::lock_guard<std::mutex> lock(text::sdl_surface_mutex());
		SDL_Surface* s = framebuffer(window);
		return s != nullptr ? s->w / fScale : 0;
	}
	int surface_height(BWindow* window) override
	{
		settle();
		std::lock_guard<std::mutex> lock(text::sdl_surface_mutex());
		SDL_Surface* s = framebuffer(window);
		return s != nullptr ? s->h / fScale : 0;
	}
	int frames(BWindow* window) override
	{
		settle();
		return sdl::testing::frames(fSdl, WindowImpl::of(window));
	}
	std::string clipboard() override { return fSdl.clipboard_text(); }

private:
	// A window or popup of the display, its SDL window's id and a point in its coordinates.
	struct Target {
		WindowPeer* peer;
		Uint32 id;
		int x;
		int y;
	};
	// What shows at `where` (window coordinates): an open popup of the window over it, else
	// the window's viewport.
	Target shown_at(BWindow* window, BPoint where)
	{
		WindowImpl* impl = WindowImpl::of(window);
		std::vector<WindowPeer*> popups = watched(true);
		for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
			if ((*it)->popup_owner() != impl)
				continue;
			render::IRect area = static_cast<Popup*>(*it)->area();
			if (area.contains(int(where.x), int(where.y)))
				return target(*it, int(where.x) - area.left, int(where.y) - area.top);
		}
		return window_target(impl, where);
	}
	// As a display server does: with no button held, the window under the pointer gets the
	// event; from a press to its release, the one that got the press, in its own coordinates.
	Target pointer_target(BWindow* window, BPoint where)
	{
		WindowImpl* impl = WindowImpl::of(window);
		if (fHeld == 0 || fPressed == nullptr)
			return shown_at(window, where);
		std::vector<WindowPeer*> popups = watched(true);
		if (fPressed != impl && std::find(popups.begin(), popups.end(), fPressed) != popups.end()) {
			render::IRect area = static_cast<Popup*>(fPressed)->area();
			return target(fPressed, int(where.x) - area.left, int(where.y) - area.top);
		}
		return window_target(impl, where);
	}
	// The window's own surface point for `where`, through its panes (outside them, as if
	// the viewport went on).
	Target window_target(WindowImpl* impl, BPoint where)
	{
		int x = int(where.x), y = int(where.y), sx, sy;
		if (!window_to_surface(impl, x, y, &sx, &sy)) {
			sx = x - impl->viewport_x();
			sy = y - impl->viewport_y();
		}
		return target(impl, sx, sy);
	}
	Target target(WindowPeer* peer, int x, int y)
	{
		SDL_Window* w = sdl::testing::window_of(fSdl, peer);
		return {peer, w != nullptr ? SDL_GetWindowID(w) : 0, x, y};
	}
	// What the target's SDL window presented at its point.
	rgb_color shown(const Target& at)
	{
		SDL_Window* w = sdl::testing::window_of(fSdl, at.peer);
		int px = at.x * fScale, py = at.y * fScale, width = 0, height = 0;
		uint32_t first = 0;
		if (w == nullptr || !sdl_shown(w, px, py, &first, &width, &height) || px < 0 || py < 0 ||
			px + fScale > width || py + fScale > height)
			return make_color(0, 0, 0, 0);
		bool uniform = true;
		for (int dy = 0; dy < fScale; dy++) {
			for (int dx = 0; dx < fScale; dx++) {
				uint32_t other = 0;
				sdl_shown(w, px + dx, py + dy, &other, &width, &height);
				uniform = uniform && other == first;
			}
		}
		uint8 r = uint8(first >> 16), g = uint8(first >> 8), b = uint8(first);
		// A block of two colours is no window pixel: answered as none that a test expects.
		if (!uniform)
			return make_color(uint8(~r), uint8(~g), uint8(~b), 0);
		return make_color(r, g, b);
	}

	void set_screen(int width, int height)
	{
		set_sdl_screen_pixels(std::max(1, width) * fScale, std::max(1, height) * fScale);
	}
	// The window's SDL window, made first if the window was only just shown.
	Uint32 id_of(BWindow* window)
	{
		settle();
		SDL_Window* w = sdl::testing::window_of(fSdl, WindowImpl::of(window));
		return w != nullptr ? SDL_GetWindowID(w) : 0;
	}
	SDL_Surface* framebuffer(BWindow* window)
	{
		SDL_Window* w = sdl::testing::window_of(fSdl, WindowImpl::of(window));
		return w != nullptr ? SDL_GetWindowSurface(w) : nullptr;
	}
	static Uint32 sdl_buttons(uint32 kit)
	{
		Uint32 mask = 0;
		for (const ButtonCode& b : kButtons) {
			if (kit & b.kit)
				mask |= SDL_BUTTON(b.sdl);
		}
		return mask;
	}
	static void push_key(Uint32 id, SDL_Keycode code, SDL_Keymod mod)
	{
		SDL_Event event{};
		event.type = SDL_KEYDOWN;
		event.key.windowID = id;
		event.key.state = SDL_PRESSED;
		event.key.keysym.sym = code;
		event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
		event.key.keysym.mod = Uint16(mod);
		SDL_PushEvent(&event);
	}
	static void push_text(Uint32 id, const char* utf8)
	{
		SDL_Event event{};
		event.type = SDL_TEXTINPUT;
		event.text.windowID = id;
		strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
		SDL_PushEvent(&event);
	}
	void push_window(BWindow* window, Uint8 what)
	{
		SDL_Event event{};
		event.type = SDL_WINDOWEVENT;
		event.window.windowID = id_of(window);
		event.window.event = what;
		SDL_PushEvent(&event);
	}

	Backend& fSdl;
	int fScale = 1;
	uint32 fHeld = 0;               // the buttons held, as the kit counts them
	WindowPeer* fPressed = nullptr; // the window or popup that got the press
};

} // namespace

TestDriver*
make_sdl_driver(Backend& sdl)
{
	return new SdlDriver(sdl);
}

} // namespace platform::test

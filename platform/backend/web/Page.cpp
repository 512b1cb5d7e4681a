// The page's side of the desktop backend: the canvas as the desktop's screen, and the functions
// that web/page.js calls on the page's own thread with the browser's input. Nothing here
// waits: the backend's thread sleeps on its queue until an input comes.
#include "../Backend.h"
#include "../desktop/Screen.h"
#include "../font/Text.h"

#include <Files.h>
#include <FindDirectory.h>
#include <Path.h>

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::web {
namespace {

using desktop::Input;

// On the backend's thread (a worker): the changed part is copied into memory of its own,
// which the page's thread puts on the canvas and frees. The page's thread cannot read the
// desktop's pixels in place, which may change meanwhile, and an ImageData cannot sit on the
// program's shared memory.
class PageScreen final : public desktop::Screen {
public:
	void present(const uint8_t* rgba, int stride, int x, int y, int width, int height) override
	{
		if (width <= 0 || height <= 0)
			return;
		size_t row = size_t(width) * 4;
		auto* copy = static_cast<uint8_t*>(malloc(row * size_t(height)));
		if (copy == nullptr)
			return; // the next change of that part shows it
		for (int r = 0; r < height; r++)
			memcpy(copy + row * size_t(r), rgba + size_t(y + r) * size_t(stride) + size_t(x) * 4,
				   row);
		MAIN_THREAD_ASYNC_EM_ASM(
			{
				var pixels = new Uint8ClampedArray(HEAPU8.slice($0, $0 + $3 * $4 * 4).buffer);
				_free($0);
				Module.fwPresent(pixels, $1, $2, $3, $4);
			},
			copy, x, y, width, height);
	}

	void vibrate(int milliseconds) override
	{
		MAIN_THREAD_ASYNC_EM_ASM({ Module.fwVibrate($0); }, milliseconds);
	}

	void notice(const char* text) override
	{
		MAIN_THREAD_EM_ASM({ Module.fwNotice(UTF8ToString($0)); }, text);
	}
};

// page.js's modifier bits: Shift 1, Ctrl 2, Alt 4, Meta 8.
uint32_t
modifiers(int page)
{
	return desktop::kit_modifiers((page & 1) != 0, (page & 2) != 0, (page & 4) != 0,
								  (page & 8) != 0);
}

// page.js's kinds, in its order.
constexpr Input::Kind kPointerKinds[] = {Input::PointerMove, Input::PointerDown, Input::PointerUp};
constexpr Input::Kind kTouchKinds[] = {Input::TouchStart, Input::TouchMove, Input::TouchEnd,
									   Input::TouchCancel};
constexpr Input::Kind kStateKinds[] = {Input::Visibility, Input::Focus};

template <size_t N>
bool
kind_of(const Input::Kind (&kinds)[N], int index, Input* input)
{
	if (index < 0 || size_t(index) >= N)
		return false;
	input->kind = kinds[index];
	return true;
}

} // namespace
} // namespace platform::web

using platform::desktop::Input;
using namespace platform::web;

extern "C" {

// Before main: the desktop's size in device pixels and its scale, whether the page is shown
// and has the keyboard, and the backend that composites on it.
//
// This runs while main's worker still loads the program. Meanwhile the settings folder, where
// the best times are, starts loading from the browser's storage, and the faces are looked up
// on a thread of their own: main would otherwise wait for each in turn before it builds the
// first window.
EMSCRIPTEN_KEEPALIVE void
fw_page_start(int width, int height, int scale, int visible, int focused)
{
	BPath settings;
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &settings, false) == B_OK)
		platform::files::begin_store(settings.Path());
	platform::text::start_lookup();

	static PageScreen& screen = *new PageScreen;
	platform::desktop::attach(&screen, width, height, scale);
	platform::select_backend("desktop");
	Input input;
	input.kind = Input::Visibility;
	input.on = visible != 0;
	platform::desktop::push(input);
	input.kind = Input::Focus;
	input.on = focused != 0;
	platform::desktop::push(input);
}

EMSCRIPTEN_KEEPALIVE void
fw_page_resize(int width, int height, int scale)
{
	Input input;
	input.kind = Input::Resize;
	input.width = width;
	input.height = height;
	input.scale = scale;
	platform::desktop::push(input);
}

EMSCRIPTEN_KEEPALIVE void
fw_page_pointer(int kind, int x, int y, int buttons, int pageModifiers, int clicks)
{
	Input input;
	if (!kind_of(kPointerKinds, kind, &input))
		return;
	input.x = x;
	input.y = y;
	input.buttons = uint32_t(buttons);
	input.modifiers = modifiers(pageModifiers);
	input.clicks = clicks > 0 ? clicks : 1;
	platform::desktop::push(input);
}

EMSCRIPTEN_KEEPALIVE void
fw_page_wheel(int x, int y, int dx, int dy, int pageModifiers)
{
	Input input;
	input.kind = Input::Wheel;
	input.x = x;
	input.y = y;
	input.dx = dx;
	input.dy = dy;
	input.modifiers = modifiers(pageModifiers);
	platform::desktop::push(input);
}

EMSCRIPTEN_KEEPALIVE void
fw_page_touch(int kind, int touch, int x, int y)
{
	Input input;
	if (!kind_of(kTouchKinds, kind, &input))
		return;
	input.touch = touch;
	input.x = x;
	input.y = y;
	platform::desktop::push(input);
}

// 1 where the program takes the key (the page then keeps it from the browser), else 0.
EMSCRIPTEN_KEEPALIVE int
fw_page_key(const char* key, const char* code, int pageModifiers)
{
	Input input;
	if (key == nullptr || code == nullptr ||
		!platform::desktop::key_input(key, code, modifiers(pageModifiers), &input))
		return 0;
	platform::desktop::push(input);
	return 1;
}

EMSCRIPTEN_KEEPALIVE void
fw_page_state(int which, int on)
{
	Input input;
	if (!kind_of(kStateKinds, which, &input))
		return;
	input.on = on != 0;
	platform::desktop::push(input);
}
}

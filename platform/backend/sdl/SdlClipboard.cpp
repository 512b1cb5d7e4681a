// The SDL backend's clipboard: a copy kept for other threads, read and set on the main
// thread, or read by the driver itself where it can.
#include "SdlBackend.h"

namespace platform::sdl {

namespace {

// More of the clipboard than a text field ever takes, even after the control characters
// that it drops.
constexpr size_t kMaxClipboardBytes = 64 << 10;

} // namespace

std::string
SdlBackend::clipboard_text()
{
	if (on_main_thread())
		refresh_clipboard();
	auto read = driver().readClipboard;
	{
		std::lock_guard<std::mutex> lock(fClipboard.mutex);
		if (read == nullptr || fClipboard.toSet || on_main_thread())
			return fClipboard.text;
	}
	// The paste reads the clipboard itself, on this thread, while the main thread goes on
	// answering for SDL's selection.
	if (std::optional<std::string> text = read(kMaxClipboardBytes))
		return *text;
	std::lock_guard<std::mutex> lock(fClipboard.mutex);
	return fClipboard.text;
}

void
SdlBackend::set_clipboard_text(const std::string& text)
{
	{
		std::lock_guard<std::mutex> lock(fClipboard.mutex);
		fClipboard.text = text;
		fClipboard.toSet = true;
	}
	fWaker.post(Waker::kNotify);
}

std::string
SdlBackend::primary_text()
{
	auto read = driver().readPrimary;
	if (read != nullptr && !on_main_thread()) {
		if (std::optional<std::string> text = read(kMaxClipboardBytes))
			return *text;
	}
	return Backend::primary_text();
}

void
SdlBackend::set_primary_text(const std::string& text)
{
	Backend::set_primary_text(text);
	{
		std::lock_guard<std::mutex> lock(fClipboard.mutex);
		fClipboard.primaryToSet = true;
	}
	fWaker.post(Waker::kNotify);
}

void
SdlBackend::refresh_clipboard()
{
	if (!fWaker.up())
		return;
	std::string toSet;
	bool set = false, primary = false;
	{
		std::lock_guard<std::mutex> lock(fClipboard.mutex);
		set = fClipboard.toSet;
		fClipboard.toSet = false;
		toSet = fClipboard.text;
		primary = fClipboard.primaryToSet;
		fClipboard.primaryToSet = false;
	}
	// Other programs ask SDL's window for it from now on.
	if (primary && driver().primarySelection)
		SDL_SetPrimarySelectionText(Backend::primary_text().c_str());
	if (set) {
		SDL_SetClipboardText(toSet.c_str());
		return;
	}
	// SDL would fetch the whole selection here, at every key and focus change.
	if (driver().readClipboard != nullptr)
		return;
	std::string text;
	if (SDL_HasClipboardText()) {
		char* got = SDL_GetClipboardText();
		if (got != nullptr)
			text = got;
		SDL_free(got);
	}
	std::lock_guard<std::mutex> lock(fClipboard.mutex);
	if (!fClipboard.toSet)
		fClipboard.text = text;
}

} // namespace platform::sdl

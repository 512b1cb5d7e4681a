// The X11 clipboard's text read on a connection of its own, however large the owner's text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform::sdl {

// The first `limit` bytes of the CLIPBOARD selection as UTF-8 text; empty when it holds no
// text. Nothing when the X server cannot be reached or the owner does not answer within a
// second. It waits for the owner, so the thread that serves this process's own selection
// (SDL's, the main thread) must not be the caller.
std::optional<std::string> read_x11_clipboard(size_t limit);
// The same for the PRIMARY selection (what a middle click pastes).
std::optional<std::string> read_x11_primary(size_t limit);

} // namespace platform::sdl

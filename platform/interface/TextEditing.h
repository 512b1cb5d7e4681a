// What BTextControl's field may hold (internal).
#pragma once

#include <cstddef>

namespace platform {

// A one-line field holds at most this many bytes: a paste of megabytes would otherwise be
// measured and drawn whole on every change, at a cost of memory and time that never returns.
constexpr size_t kMaxTextBytes = 4096;

} // namespace platform

// Memory for loopers whose addresses are never given to another looper (internal to platform/).
#pragma once

#include <cstddef>

namespace platform::looper_memory {

// A block of at least `size` bytes at an address that no looper has had before.
void* allocate(std::size_t size);
// Gives the block's memory back and keeps its address range, so that a stale pointer to the
// looper that lived there is never taken for a new one.
void release(void* block, std::size_t size);

} // namespace platform::looper_memory

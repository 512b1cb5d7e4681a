// Looper memory: each looper in pages of its own, mapped anew and never reused. Lock() through
// a pointer to a looper that has quit looks the address up in the registry of live loopers; were
// the address free for the allocator, a new window could sit there and the stale pointer would
// lock it. A released block keeps its addresses reserved (no memory behind them).
#include "LooperMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::looper_memory {
namespace {

std::size_t
rounded(std::size_t size)
{
	static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
	return (size + page - 1) / page * page;
}

} // namespace

void*
allocate(std::size_t size)
{
	std::size_t length = rounded(size == 0 ? 1 : size);
	void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (block == MAP_FAILED)
		throw std::bad_alloc();
#if defined(__SANITIZE_ADDRESS__)
	// The leak checker scans heap blocks and registered regions only: a live looper's pointers
	// (its views, its state) are what keeps them reachable.
	__lsan_register_root_region(block, length);
#endif
	return block;
}

void
release(void* block, std::size_t size)
{
	if (block == nullptr)
		return;
	std::size_t length = rounded(size == 0 ? 1 : size);
#if defined(__SANITIZE_ADDRESS__)
	__lsan_unregister_root_region(block, length);
#endif
	// Replacing the mapping frees its pages and keeps the range; should that fail, the pages
	// stay as they are, which keeps the range too.
	mmap(block, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
}

} // namespace platform::looper_memory

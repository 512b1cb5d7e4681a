// Files: folders made as needed, a small file replaced whole with an in-place fallback, and
// reads and writes that go on after a signal, all through one seam for injected faults.
#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#endif

namespace platform::files {

namespace {

FaultHook gFaults;

// The errno a test wants this operation to fail with, or 0. Sets errno when it fails.
bool
injected(Op op, const std::string& path)
{
	if (!gFaults)
		return false;
	int error = gFaults(op, path);
	if (error == 0)
		return false;
	errno = error;
	return true;
}

// Writes the file through a temporary file beside it, renamed over it once every byte is on
// disk: without the sync, a crash soon after the rename can leave the new name empty.
bool
replace_through_temporary(const std::string& target, const void* data, size_t size,
						  const ReplaceOptions& options)
{
	if (injected(Op::CreateTemporary, target))
		return false;
	std::string temporary = target + ".XXXXXX";
	File made = File::adopt(mkostemp(temporary.data(), O_CLOEXEC), temporary);
	if (!made.valid())
		return false;
	bool written = made.write_at(data, size, 0) && made.chmod(options.mode) && made.sync();
	written = made.close() && written;
	if (!written || !rename_file(temporary, target)) {
		int error = errno;
		::unlink(temporary.c_str());
		errno = error;
		return false;
	}
	if (options.folder != nullptr && options.folder->valid())
		options.folder->sync();
	return true;
}

bool
write_in_place(File& file, const void* data, size_t size)
{
	return file.write_at(data, size, 0) && file.resize(off_t(size)) && file.sync();
}

// The stores opened, each with whether the storage took it; opened at start, read at each
// write, the last one after main has returned: never destroyed, so a table saved by a static
// destructor finds them whatever the order of those.
struct Store {
	std::string folder;
	bool usable;
	// The round of a load begun before the store was opened (begin_store), until it is waited
	// for; 0 when none is.
	int32_t begun = 0;
};
struct Stores {
	std::mutex mutex;
	std::vector<Store> list; // guarded by mutex
	// One round trip to the browser's storage at a time.
	std::mutex sync;
};

Stores&
stores()
{
	static Stores* const all = new Stores;
	return *all;
}

bool
holds(const std::string& folder, const std::string& path)
{
	return path.compare(0, folder.size(), folder) == 0 &&
		   (path.size() == folder.size() || path[folder.size()] == '/');
}

enum class Sync { Done, Failed, NoAnswer };

#ifdef __EMSCRIPTEN__
// The browser's file system lives on the page's thread, and IndexedDB answers there later:
// the calling thread (main on its worker, or a window's) waits for that answer, at most this
// long. A load takes about 20 ms and a write 5 ms; a full quota never answers (the aborted
// transaction's error does not reach the callback), and must not stop the game for long.
constexpr auto kStoreWait = std::chrono::seconds(2);

// (round << 2) | 1 when a round trip succeeded, | 2 when it failed; written by the page's
// thread, which also wakes the waiter. A late answer of a round given up carries its round.
alignas(4) int32_t gSyncAnswer = 0;
// The answer to the load begin_store sent, apart, so that no other round's answer takes its
// place before it is waited for.
alignas(4) int32_t gBegunAnswer = 0;
int32_t gSyncRound = 0; // guarded by stores().sync

// With stores().sync held: asks the page's thread to mount `folder` as IndexedDB's and load
// what it holds (load), or to write out what changed; the answer comes in `*answer`. Returns
// the round that answer carries.
int32_t
send_sync(const std::string& folder, bool load, int32_t* answer)
{
	int32_t round = gSyncRound = (gSyncRound + 1) & 0x1FFFFFFF;
	// clang-format off
	MAIN_THREAD_EM_ASM({
		var folder = UTF8ToString($0);
		var index = $1 >> 2;
		var round = $2;
		var load = $3 != 0;
		function answer(error) {
			Atomics.store(HEAP32, index, (round << 2) | (error ? 2 : 1));
			Atomics.notify(HEAP32, index);
		}
		try {
			if (load) {
				FS.mkdirTree(folder);
				FS.mount(IDBFS, {}, folder);
			}
			FS.syncfs(load, answer);
		} catch (error) {
			answer(error || true);
		}
	}, folder.c_str(), answer, round, load ? 1 : 0);
	// clang-format on
	return round;
}

// Waits for the answer of `round` in `*answer`, at most kStoreWait.
Sync
wait_sync(int32_t* answer, int32_t round)
{
	auto deadline = std::chrono::steady_clock::now() + kStoreWait;
	for (;;) {
		int32_t got = __atomic_load_n(answer, __ATOMIC_SEQ_CST);
		if ((got >> 2) == round)
			return (got & 3) == 1 ? Sync::Done : Sync::Failed;
		auto left = deadline - std::chrono::steady_clock::now();
		if (left <= decltype(left)::zero())
			return Sync::NoAnswer;
		emscripten_futex_wait(answer, uint32_t(got),
							  std::chrono::duration<double, std::milli>(left).count());
	}
}

// Mounts `folder` as IndexedDB's and loads what it holds (load), or writes out what changed.
Sync
browser_sync(const std::string& folder, bool load)
{
	std::lock_guard<std::mutex> lock(stores().sync);
	return wait_sync(&gSyncAnswer, send_sync(folder, load, &gSyncAnswer));
}

// With stores().mutex held: a load begun for `store` is waited for, and says whether the
// storage took it.
void
settle(Store& store)
{
	if (store.begun == 0)
		return;
	store.usable = wait_sync(&gBegunAnswer, store.begun) == Sync::Done;
	store.begun = 0;
}
#else
// The disk keeps what is written: the file operations synced it already.
Sync
browser_sync(const std::string&, bool)
{
	return Sync::Done;
}

void
settle(Store&)
{
}
#endif

} // namespace

ScopedFaults::ScopedFaults(FaultHook hook)
{
	gFaults = std::move(hook);
}

ScopedFaults::~ScopedFaults()
{
	gFaults = nullptr;
}

File
File::open(const std::string& path, int flags, mode_t mode)
{
	if (injected(Op::Open, path))
		return File();
	int fd;
	do
		fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
	while (fd < 0 && errno == EINTR);
	return fd < 0 ? File() : File(fd, path);
}

File::~File()
{
	if (fFd >= 0)
		::close(fFd);
}

File::File(File&& other) noexcept : fFd(std::exchange(other.fFd, -1)), fPath(std::move(other.fPath))
{
}

File&
File::operator=(File&& other) noexcept
{
	if (this != &other) {
		if (fFd >= 0)
			::close(fFd);
		fFd = std::exchange(other.fFd, -1);
		fPath = std::move(other.fPath);
	}
	return *this;
}

ssize_t
File::read_at(void* data, size_t size, off_t offset)
{
	if (injected(Op::Read, fPath))
		return -1;
	size_t done = 0;
	while (done < size) {
		ssize_t n = pread(fFd, static_cast<char*>(data) + done, size - done, offset + off_t(done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return -1;
		if (n == 0)
			break;
		done += size_t(n);
	}
	return ssize_t(done);
}

bool
File::write_at(const void* data, size_t size, off_t offset)
{
	if (injected(Op::Write, fPath))
		return false;
	size_t done = 0;
	while (done < size) {
		ssize_t n =
			pwrite(fFd, static_cast<const char*>(data) + done, size - done, offset + off_t(done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0) {
			if (n == 0)
				errno = ENOSPC;
			return false;
		}
		done += size_t(n);
	}
	return true;
}

bool
File::sync()
{
	if (injected(Op::Sync, fPath))
		return false;
	int result;
	do
		result = fsync(fFd);
	while (result != 0 && errno == EINTR);
	return result == 0;
}

bool
File::resize(off_t size)
{
	if (injected(Op::Resize, fPath))
		return false;
	int result;
	do
		result = ftruncate(fFd, size);
	while (result != 0 && errno == EINTR);
	return result == 0;
}

bool
File::chmod(mode_t mode)
{
	return !injected(Op::Chmod, fPath) && fchmod(fFd, mode) == 0;
}

bool
File::try_lock()
{
	if (injected(Op::Lock, fPath))
		return false;
	int result;
	do
		result = flock(fFd, LOCK_EX | LOCK_NB);
	while (result != 0 && errno == EINTR);
	return result == 0;
}

bool
File::close()
{
	int fd = std::exchange(fFd, -1);
	// After EINTR the descriptor is gone on Linux: closing it again could close another.
	return fd < 0 || ::close(fd) == 0 || errno == EINTR;
}

bool
make_folders(const std::string& path, mode_t mode)
{
	struct stat st;
	if (stat(path.c_str(), &st) == 0)
		return S_ISDIR(st.st_mode);
	if (errno != ENOENT)
		return false;
	std::string::size_type slash = path.find_last_not_of('/');
	slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
	if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash), mode))
		return false;
	if (injected(Op::MakeFolder, path))
		return false;
	if (mkdir(path.c_str(), mode) == 0)
		return true;
	// Another process made it meanwhile.
	return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool
rename_file(const std::string& from, const std::string& to)
{
	return !injected(Op::Rename, from) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool
unlink_file(const std::string& path)
{
	return !injected(Op::Unlink, path) && ::unlink(path.c_str()) == 0;
}

Replaced
replace_file(const std::string& target, const void* data, size_t size,
			 const ReplaceOptions& options)
{
	int error = 0;
	if (!options.keepInode) {
		if (replace_through_temporary(target, data, size, options))
			return Replaced::Renamed;
		error = errno;
	}
	if (options.existing != nullptr && options.existing->valid()) {
		if (write_in_place(*options.existing, data, size))
			return Replaced::InPlace;
		error = errno;
		// Whatever part of the new bytes reached the file, the old ones go back over them.
		if (options.previous != nullptr)
			write_in_place(*options.existing, options.previous->data(), options.previous->size());
		errno = error;
		return Replaced::Failed;
	}
	// No file yet: made where it is to be, and removed again unless it is whole.
	File made = File::open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, options.mode);
	if (!made.valid()) {
		errno = error != 0 ? error : errno;
		return Replaced::Failed;
	}
	bool written = made.write_at(data, size, 0) && made.chmod(options.mode) && made.sync();
	written = made.close() && written;
	if (!written) {
		error = errno;
		::unlink(target.c_str());
		errno = error;
		return Replaced::Failed;
	}
	if (options.folder != nullptr && options.folder->valid())
		options.folder->sync();
	return Replaced::InPlace;
}

void
begin_store(const std::string& folder)
{
#ifdef __EMSCRIPTEN__
	// One load begun, before any store: its answer has the one place for it.
	std::lock_guard<std::mutex> lock(stores().mutex);
	if (!stores().list.empty() || injected(Op::Persist, folder))
		return;
	int32_t round;
	{
		std::lock_guard<std::mutex> sync(stores().sync);
		round = send_sync(folder, true, &gBegunAnswer);
	}
	stores().list.push_back({folder, false, round});
#else
	(void)folder;
#endif
}

bool
open_store(const std::string& folder)
{
	// Once only: the browser mounts a folder once, and what it holds is loaded then.
	std::lock_guard<std::mutex> lock(stores().mutex);
	for (Store& store : stores().list) {
		if (store.folder == folder) {
			settle(store);
			return store.usable;
		}
	}
	bool usable = !injected(Op::Persist, folder) && browser_sync(folder, true) == Sync::Done;
	stores().list.push_back({folder, usable});
	return usable;
}

bool
persist(const std::string& path)
{
	std::string folder;
	{
		std::lock_guard<std::mutex> lock(stores().mutex);
		auto store = std::find_if(stores().list.begin(), stores().list.end(),
								  [&](const Store& each) { return holds(each.folder, path); });
		if (store == stores().list.end())
			return !injected(Op::Persist, path);
		settle(*store);
		if (!store->usable)
			return false;
		folder = store->folder;
	}
	if (injected(Op::Persist, folder))
		return false;
	Sync sync = browser_sync(folder, false);
	// A storage that did not answer once is not waited for again at every change.
	if (sync == Sync::NoAnswer) {
		std::lock_guard<std::mutex> lock(stores().mutex);
		for (Store& store : stores().list) {
			if (store.folder == folder)
				store.usable = false;
		}
	}
	return sync == Sync::Done;
}

} // namespace platform::files

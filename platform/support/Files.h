// Files: the file operations every writer of the program shares (folders made as needed, a
// small file replaced whole, reads and writes that go on after a signal), and the seam where
// tests put the faults of a real disk into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace platform::files {

// Every operation of this module that reaches the file system, as the fault seam names it.
enum class Op {
	Open,            // open() of an existing file or folder, or of a new file
	CreateTemporary, // mkstemp() beside a file; the path is the file's
	Read,
	Write,
	Sync,   // fsync() of a file or a folder
	Resize, // ftruncate()
	Chmod,
	Rename, // the path is the source
	Unlink,
	MakeFolder,
	Lock,    // flock() without waiting
	Persist, // a store opened or written out (open_store, persist); the path is its folder
};

// Called before each operation with the path it acts on. Returning an errno value fails the
// operation with it, as the system would, without doing it; 0 lets it run.
using FaultHook = std::function<int(Op op, const std::string& path)>;

// Installs `hook` until the guard ends (tests only; not thread-safe against running
// operations).
class ScopedFaults {
public:
	explicit ScopedFaults(FaultHook hook);
	~ScopedFaults();
	ScopedFaults(const ScopedFaults&) = delete;
	ScopedFaults& operator=(const ScopedFaults&) = delete;
};

// An open file descriptor with the path it was opened by; closed with the object.
class File {
public:
	File() = default;
	// open(2) through the seam; invalid() with errno set on failure. O_CLOEXEC is added.
	static File open(const std::string& path, int flags, mode_t mode = 0);
	// Takes over a descriptor made elsewhere (-1 gives an invalid file).
	static File adopt(int fd, std::string path) { return File(fd, std::move(path)); }
	~File();
	File(File&& other) noexcept;
	File& operator=(File&& other) noexcept;

	bool valid() const { return fFd >= 0; }
	int fd() const { return fFd; }
	const std::string& path() const { return fPath; }

	// Up to `size` bytes from `offset`, fewer only at the end of the file; -1 on an error.
	ssize_t read_at(void* data, size_t size, off_t offset);
	// All `size` bytes at `offset`, or false (errno set; a short write counts as ENOSPC).
	bool write_at(const void* data, size_t size, off_t offset);
	bool sync();
	bool resize(off_t size);
	bool chmod(mode_t mode);
	// flock(LOCK_EX | LOCK_NB): false with EWOULDBLOCK while another holder has it.
	bool try_lock();
	// Closes now, giving close()'s answer (a write can fail as late as that).
	bool close();

private:
	File(int fd, std::string path) : fFd(fd), fPath(std::move(path)) {}

	int fFd = -1;
	std::string fPath;
};

// Makes `path` and its missing parents, each new one with `mode`. True when `path` is a
// folder afterwards.
bool make_folders(const std::string& path, mode_t mode = 0700);

bool rename_file(const std::string& from, const std::string& to);
bool unlink_file(const std::string& path);

// How replace_file() put the bytes there.
enum class Replaced {
	Renamed, // a temporary file beside it, on disk, renamed over it
	InPlace, // written where it is
	Failed,  // neither; the file is as it was (errno set)
};

struct ReplaceOptions {
	// The mode of a new file, and of the temporary file that replaces an existing one.
	mode_t mode = 0600;
	// The file open for reading and writing, if it exists: the in-place write goes there.
	File* existing = nullptr;
	// The bytes it held, written back if an in-place write fails half way.
	const std::string* previous = nullptr;
	// Write in place only (a file with several hard links keeps them all).
	bool keepInode = false;
	// The open folder, synced after a rename so that the new name is on disk too.
	File* folder = nullptr;
};

// Replaces the file at `target` by `data`: first through a temporary file beside it, synced
// before it is renamed over the old one, so that a crash leaves the old or the new file
// whole; where that fails for any reason (a full disk, no inode, a refused rename, a failed
// sync), by a synced write in place, which a full disk still lets through over an existing
// file's blocks. A new file that cannot be written whole is removed again.
Replaced replace_file(const std::string& target, const void* data, size_t size,
					  const ReplaceOptions& options);

// Stores: where a file is written in memory and lasts only once written out, as in the
// browser, whose files go to its storage (IndexedDB). Elsewhere the disk keeps what is
// written, and both calls only answer true.
//
// Makes `folder` a store and reads back what it held: a file there can be read after this.
// False when the storage is refused (a private window, none at all): the folder then keeps
// its files for this run only, and every persist() under it fails.
bool open_store(const std::string& folder);
// Where stores load (the browser), starts open_store's load of `folder` without waiting for
// it, so that it goes on while the program starts: open_store of that folder then waits only
// for what is left. Before any store is opened; elsewhere it does nothing.
void begin_store(const std::string& folder);
// Writes out what changed in the store that holds `path`; false when that fails (the storage
// refused or full). A path in no store is on disk already: true.
bool persist(const std::string& path);

} // namespace platform::files

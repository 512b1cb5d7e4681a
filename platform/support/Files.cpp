// Files: folders made as needed, a small file replaced whole with an in-place fallback, and
// reads and writes that go on after a signal, all through one seam for injected faults.
#include "Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

} // namespace platform::files

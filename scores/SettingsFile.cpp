// SettingsFile: reading the best-times file, and saving it beside itself, under a lock, with
// its links, its mode and any better time another instance wrote.
#include "SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const int kFormatVersion = 1;
// The version byte and three little-endian int32 values, without padding.
const size_t kFileSize = 13;
// Links followed towards the file before it counts as a loop, as the kernel counts them.
const int kMaxLinks = 40;
// mkstemp's six letters after the file's name and a dot.
const char* const kTemporarySuffix = ".XXXXXX";
const size_t kTemporaryLetters = 6;

class Descriptor {
public:
	explicit Descriptor(int fd = -1) : fFd(fd) {}
	~Descriptor()
	{
		if (fFd >= 0)
			close(fFd);
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	int Get() const { return fFd; }
	bool IsValid() const { return fFd >= 0; }
	void Reset(int fd)
	{
		if (fFd >= 0)
			close(fFd);
		fFd = fd;
	}
	// Closes now, giving close()'s answer: a write can fail as late as that.
	bool Close()
	{
		int fd = fFd;
		fFd = -1;
		return close(fd) == 0;
	}

private:
	int fFd;
};

void
encode_int32(int32 value, uint8* bytes)
{
	uint32 bits = uint32(value);
	for (int i = 0; i < 4; i++)
		bytes[i] = uint8(bits >> (8 * i));
}

int32
decode_int32(const uint8* bytes)
{
	uint32 bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= uint32(bytes[i]) << (8 * i);
	return int32(bits);
}

// The first bytes of the file, up to the thirteenth; a read error ends them like the end of
// the file does.
SettingsFile::read_status
read_times(int fd, SettingsFile::Times& times)
{
	uint8 data[kFileSize];
	size_t size = 0;
	while (size < kFileSize) {
		ssize_t n = pread(fd, data + size, kFileSize - size, off_t(size));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		size += size_t(n);
	}
	if (size < 1 || data[0] != kFormatVersion)
		return SettingsFile::READ_BAD_VERSION;
	for (int level = 0; level < SettingsFile::kLevels; level++) {
		size_t offset = 1 + 4 * size_t(level);
		if (size < offset + 4)
			return SettingsFile::READ_CUT_SHORT;
		times[level] = decode_int32(data + offset);
	}
	return SettingsFile::READ_WHOLE;
}

bool
write_all(int fd, const uint8* data, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		done += size_t(n);
	}
	return true;
}

// The file that a write to `path` reaches: `path` itself, or the end of its chain of
// symbolic links (which need not exist yet). False for a loop or an unreadable link.
bool
follow_links(const std::string& path, std::string* target)
{
	fs::path current(path);
	for (int links = 0; links <= kMaxLinks; links++) {
		struct stat st;
		if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
			*target = current.string();
			return true;
		}
		std::error_code error;
		fs::path next = fs::read_symlink(current, error);
		if (error)
			return false;
		current = next.is_absolute() ? next : current.parent_path() / next;
	}
	return false;
}

// Makes the missing folders of `directory`, each readable by its owner alone: they are the
// user's settings folders.
bool
make_directories(const fs::path& directory)
{
	struct stat st;
	if (stat(directory.c_str(), &st) == 0)
		return S_ISDIR(st.st_mode);
	if (errno != ENOENT)
		return false;
	fs::path parent = directory.parent_path();
	if (!parent.empty() && parent != directory && !make_directories(parent))
		return false;
	return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// A save killed between making its temporary file and renaming it leaves the file behind.
// Called with the folder locked, so no running save's file is among them. Only the small
// regular files of this user that bear the name mkstemp gave are removed.
void
remove_stale_temporaries(int directory, const std::string& leaf)
{
	int fd = dup(directory);
	if (fd < 0)
		return;
	DIR* folder = fdopendir(fd);
	if (folder == nullptr) {
		close(fd);
		return;
	}
	rewinddir(folder);
	std::string prefix = leaf + ".";
	while (dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (name.size() != prefix.size() + kTemporaryLetters ||
			name.compare(0, prefix.size(), prefix) != 0)
			continue;
		if (!std::all_of(name.begin() + long(prefix.size()), name.end(),
						 [](char c) { return isalnum(uchar(c)) != 0; }))
			continue;
		struct stat st;
		if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
			S_ISREG(st.st_mode) && st.st_uid == geteuid() && size_t(st.st_size) <= kFileSize)
			unlinkat(directory, name.c_str(), 0);
	}
	closedir(folder);
}

// Writes a temporary file beside `target` and renames it over the old one only once every
// byte is on disk: a crash, a full disk or a failed write leaves the old file as it was.
// Gives -1 when no temporary file could be made there, else whether the file was replaced.
int
replace_through_temporary(const std::string& target, const uint8* data, mode_t mode, int directory)
{
	std::string temporary = target + kTemporarySuffix;
	Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
	if (!file.IsValid())
		return -1;
	bool written = write_all(file.Get(), data, kFileSize) && fchmod(file.Get(), mode) == 0 &&
				   fsync(file.Get()) == 0;
	written = file.Close() && written;
	if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
		unlink(temporary.c_str());
		return 0;
	}
	if (directory >= 0)
		fsync(directory);
	return 1;
}

// Overwrites the file where it is, as a plain write would: its links and inode stay.
bool
write_in_place(int fd, const uint8* data)
{
	return write_all(fd, data, kFileSize) && ftruncate(fd, off_t(kFileSize)) == 0 && fsync(fd) == 0;
}

} // namespace

SettingsFile::read_status
SettingsFile::Read(const char* path, Times& times)
{
	// Only a regular file: a directory or a device in its place counts as a file that
	// cannot be opened, and a FIFO does not block the start.
	Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
	struct stat st;
	if (!file.IsValid() || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
		return READ_CANT_OPEN;
	return read_times(file.Get(), times);
}

bool
SettingsFile::Write(const char* path, const Times& times, bool keepBetter)
{
	std::string target;
	if (!follow_links(path, &target))
		return false;
	fs::path folder = fs::path(target).parent_path();
	if (folder.empty())
		folder = ".";
	if (!make_directories(folder))
		return false;

	// Two instances save one after the other, so each reads what the other wrote; and
	// while the folder is locked, no temporary file there belongs to a running save.
	Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
	if (directory.IsValid()) {
		int locked;
		do
			locked = flock(directory.Get(), LOCK_EX);
		while (locked != 0 && errno == EINTR);
		if (locked == 0)
			remove_stale_temporaries(directory.Get(), fs::path(target).filename().string());
	}

	Times best = {times[0], times[1], times[2]};
	Descriptor file;
	struct stat st;
	bool exists = lstat(target.c_str(), &st) == 0;
	if (!exists && errno != ENOENT)
		return false;
	if (exists && S_ISREG(st.st_mode)) {
		// A file that cannot be both read and written keeps its times: they could not be
		// loaded or merged, and the user may have made it read-only on purpose.
		file.Reset(open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
		if (!file.IsValid() || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
			return false;
		if (keepBetter) {
			Times present = {times[0], times[1], times[2]};
			read_times(file.Get(), present);
			for (int level = 0; level < kLevels; level++)
				best[level] = std::min(best[level], present[level]);
		}
	} else if (exists && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
		// A directory or a device stays; a FIFO or a socket holds no times to lose.
		return false;
	}

	uint8 data[kFileSize];
	data[0] = kFormatVersion;
	for (int level = 0; level < kLevels; level++)
		encode_int32(best[level], data + 1 + 4 * level);

	bool regular = file.IsValid();
	// A second hard link would keep the old times if the name were replaced.
	if (!regular || st.st_nlink == 1) {
		mode_t mode = regular ? st.st_mode & 07777 : 0600;
		int replaced = replace_through_temporary(target, data, mode, directory.Get());
		if (replaced >= 0)
			return replaced == 1;
		// No temporary file beside it (a read-only folder): an existing file is written
		// where it is; a new one cannot be made there either.
		if (!regular)
			return false;
	}
	return write_in_place(file.Get(), data);
}

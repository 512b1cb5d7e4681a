// SettingsFile: reading the best-times file, and saving a run's changes over what it holds,
// beside itself, under a lock, with its links, its mode and any better time another instance
// wrote.
#include "SettingsFile.h"

#include <Files.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::files::File;

namespace {

const int kFormatVersion = 1;
const int32 kNoTime = 999;
// The version byte and three little-endian int32 values, without padding.
const size_t kFileSize = 13;
// Links followed towards the file before it counts as a loop, as the kernel counts them.
const int kMaxLinks = 40;
// The letters mkstemp puts after the file's name and a dot.
const size_t kTemporaryLetters = 6;
// A file up to this size is kept in memory while it is replaced, to be written back if an
// in-place write fails half way; the file is 13 bytes.
const off_t kKeptSize = 65536;
// Names tried beside the file for setting an unreadable one aside.
const int kSetAsideNames = 100;

std::atomic<bool> gStopWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

bigtime_t
monotonic_now()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A signal that asks the program to end cuts the sleep short.
void
plain_sleep(bigtime_t microseconds)
{
	timespec left = {time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
	while (nanosleep(&left, &left) != 0 && errno == EINTR && !gStopWaiting.load()) {
	}
}

SettingsFile::LockClock gLockClock = {monotonic_now, plain_sleep};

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

// The times in the first bytes of a file, up to the thirteenth.
SettingsFile::read_status
parse_times(const uint8* data, size_t size, SettingsFile::Times& times)
{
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

// The whole file up to kKeptSize bytes, or false on a read error.
bool
read_contents(File& file, off_t size, std::string* contents)
{
	contents->assign(size_t(std::clamp<off_t>(size, kFileSize, kKeptSize)), '\0');
	ssize_t got = file.read_at(contents->data(), contents->size(), 0);
	if (got < 0)
		return false;
	contents->resize(size_t(got));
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

enum class Lock { Taken, Held, Unavailable };

// A save looks this often for the file it locked having been replaced meanwhile.
const int kFileLockTries = 10;

// Two instances save one after the other, so each reads what the other wrote. Another
// process may hold the lock for ever (`flock FOLDER sleep ...`): after kLockWait, or at once
// after a signal that asks the program to end, the save goes on without it.
Lock
wait_for_lock(File& folder)
{
	bigtime_t deadline = gLockClock.now() + SettingsFile::kLockWait;
	for (;;) {
		if (folder.try_lock())
			return Lock::Taken;
		// A file system without locks has no other holder to wait for.
		if (errno != EWOULDBLOCK)
			return Lock::Unavailable;
		if (gStopWaiting.load() || gLockClock.now() >= deadline)
			return Lock::Held;
		gLockClock.sleep(SettingsFile::kLockPoll);
	}
}

// A save killed between making its temporary file and renaming it leaves the file behind.
// Called with the folder locked, so no running save's file is among them. Only the small
// regular files of this user that bear the name mkstemp gave are removed.
void
remove_stale_temporaries(const File& folder, const std::string& leaf)
{
	int fd = dup(folder.fd());
	if (fd < 0)
		return;
	DIR* entries = fdopendir(fd);
	if (entries == nullptr) {
		close(fd);
		return;
	}
	rewinddir(entries);
	std::string prefix = leaf + ".";
	while (dirent* entry = readdir(entries)) {
		std::string name = entry->d_name;
		if (name.size() != prefix.size() + kTemporaryLetters ||
			name.compare(0, prefix.size(), prefix) != 0)
			continue;
		if (!std::all_of(name.begin() + long(prefix.size()), name.end(),
						 [](char c) { return isalnum(uchar(c)) != 0; }))
			continue;
		struct stat st;
		if (fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
			S_ISREG(st.st_mode) && st.st_uid == geteuid() && size_t(st.st_size) <= kFileSize)
			unlinkat(folder.fd(), name.c_str(), 0);
	}
	closedir(entries);
}

// Copies the open file to `name`, a new file; for a file system that refuses the rename.
bool
copy_to(File& file, const std::string& name, mode_t mode)
{
	File copy = File::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
	if (!copy.valid())
		return false;
	char buffer[65536];
	bool copied = true;
	for (off_t offset = 0;;) {
		ssize_t got = file.read_at(buffer, sizeof(buffer), offset);
		if (got <= 0) {
			copied = got == 0;
			break;
		}
		if (!copy.write_at(buffer, size_t(got), offset)) {
			copied = false;
			break;
		}
		offset += got;
	}
	copied = copied && copy.chmod(mode) && copy.sync();
	copied = copy.close() && copied;
	if (!copied)
		unlink(name.c_str());
	return copied;
}

// Keeps a file that holds no times this version reads (another program's, a newer
// version's, or one the disk cannot read) under a new name beside it. Gives that name, or ""
// when it could not be kept, and then the file must stay.
std::string
set_aside(const std::string& target, File& file, mode_t mode, bool* renamed)
{
	for (int n = 1; n <= kSetAsideNames; n++) {
		std::string name = target + ".unreadable";
		if (n > 1)
			name += "-" + std::to_string(n);
		struct stat st;
		if (lstat(name.c_str(), &st) == 0 || errno != ENOENT)
			continue;
		*renamed = platform::files::rename_file(target, name);
		if (*renamed || copy_to(file, name, mode))
			return name;
		return "";
	}
	return "";
}

// The file for a save: for reading and writing, or only for reading where it may not be
// written (the user may have made it read-only on purpose: its times are kept).
File
open_target(const std::string& target, bool* writable)
{
	*writable = true;
	File file = File::open(target, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
	if (!file.valid() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
		*writable = false;
		file = File::open(target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
	}
	return file;
}

} // namespace

SettingsFile::read_status
SettingsFile::Read(const char* path, Times& times)
{
	// Only a regular file: a directory or a device in its place counts as a file that
	// cannot be opened, and a FIFO does not block the start.
	File file = File::open(path, O_RDONLY | O_NONBLOCK);
	struct stat st;
	if (!file.valid() || fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
		return READ_CANT_OPEN;
	uint8 data[kFileSize];
	ssize_t size = file.read_at(data, kFileSize, 0);
	if (size < 0)
		return READ_ERROR;
	return parse_times(data, size_t(size), times);
}

void
SettingsFile::NoteClear(const char* path, Changes& changes)
{
	changes = Changes();
	changes.cleared = true;
	Times times = {kNoTime, kNoTime, kNoTime};
	struct stat st;
	bool missing = lstat(path, &st) != 0 && errno == ENOENT;
	read_status status = missing ? READ_CANT_OPEN : Read(path, times);
	if (missing || status == READ_WHOLE || status == READ_CUT_SHORT)
		std::copy(std::begin(times), std::end(times), changes.clearedAbove);
}

void
SettingsFile::SetLockClock(const LockClock& clock)
{
	gLockClock = clock.now != nullptr && clock.sleep != nullptr
					 ? clock
					 : LockClock{monotonic_now, plain_sleep};
}

void
SettingsFile::StopWaiting(bool stop)
{
	gStopWaiting.store(stop);
}

SettingsFile::SaveResult
SettingsFile::Save(const char* path, const Changes& changes)
{
	SaveResult result;
	std::string target;
	if (!follow_links(path, &target))
		return result;
	std::string folderPath = fs::path(target).parent_path().string();
	if (folderPath.empty())
		folderPath = ".";
	if (!platform::files::make_folders(folderPath))
		return result;

	File folder = File::open(folderPath, O_RDONLY | O_DIRECTORY);
	if (folder.valid()) {
		Lock lock = wait_for_lock(folder);
		result.lockHeld = lock == Lock::Held;
		// While the folder is locked, no temporary file there belongs to a running save.
		if (lock == Lock::Taken)
			remove_stale_temporaries(folder, fs::path(target).filename().string());
	}

	Times present = {kNoTime, kNoTime, kNoTime};
	File file;
	std::string contents;
	bool writable = true;
	struct stat st;
	bool exists = lstat(target.c_str(), &st) == 0;
	if (!exists && errno != ENOENT)
		return result;
	mode_t mode = exists && S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0600;
	if (exists && S_ISREG(st.st_mode)) {
		file = open_target(target, &writable);
		// With the folder's lock held by another process, instances that quit together take
		// turns on the file itself: locked, and opened again where a save replaced it
		// meanwhile (the lock was then on a name's old file).
		for (int tries = 0; result.lockHeld && file.valid() && tries < kFileLockTries; tries++) {
			struct stat now;
			if (wait_for_lock(file) != Lock::Taken || fstat(file.fd(), &st) != 0 ||
				lstat(target.c_str(), &now) != 0 ||
				(now.st_ino == st.st_ino && now.st_dev == st.st_dev))
				break;
			file = open_target(target, &writable);
		}
		if (!file.valid() || fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
			return result;
		bool readable = read_contents(file, st.st_size, &contents);
		read_status status = READ_ERROR;
		if (readable)
			status = parse_times(reinterpret_cast<const uint8*>(contents.data()), contents.size(),
								 present);
		if (!readable || (status == READ_BAD_VERSION && !contents.empty())) {
			if (!writable)
				return result;
			bool renamed = false;
			result.keptAs = set_aside(target, file, mode, &renamed);
			if (result.keptAs.empty())
				return result;
			if (folder.valid())
				folder.sync();
			// Renamed, the old file is gone from its name; copied, it is replaced below.
			if (renamed) {
				file = File();
				exists = false;
			}
			contents.clear();
			std::fill(std::begin(present), std::end(present), kNoTime);
		}
	} else if (exists && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
		// A directory or a device stays; a FIFO or a socket holds no times to lose.
		return result;
	}

	uint8 data[kFileSize];
	data[0] = kFormatVersion;
	for (int level = 0; level < kLevels; level++) {
		int32 base = present[level];
		if (changes.cleared && !(base < changes.clearedAbove[level]))
			base = kNoTime;
		encode_int32(std::min(base, changes.records[level]), data + 1 + 4 * level);
	}
	// A file that holds these very bytes is left as it is.
	if (file.valid() && contents.size() == kFileSize &&
		memcmp(contents.data(), data, kFileSize) == 0) {
		result.written = true;
		return result;
	}
	if (!writable)
		return result;

	platform::files::ReplaceOptions options;
	options.mode = mode;
	options.existing = file.valid() ? &file : nullptr;
	options.previous = file.valid() && st.st_size <= kKeptSize ? &contents : nullptr;
	// A second hard link would keep the old times if the name were replaced.
	options.keepInode = file.valid() && st.st_nlink > 1;
	options.folder = &folder;
	// Where files last only once written out (the browser's storage), the save is done then.
	result.written = platform::files::replace_file(target, data, kFileSize, options) !=
						 platform::files::Replaced::Failed &&
					 platform::files::persist(target);
	return result;
}

/* Loaded with LD_PRELOAD: a disk's faults for the settings file of the real binary. FW_FAULT
 * names one: "rename" (rename refused with EPERM, as some network and FUSE file systems do),
 * "fsync-temporary" (fsync of the save's temporary file fails with EIO) or "read-once" (the
 * first read of the settings file fails with EIO). Only files whose path holds
 * FieldWardenScores are touched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kName[] = "FieldWardenScores";

static int
fault_is(const char* name)
{
	const char* fault = getenv("FW_FAULT");
	return fault != NULL && strcmp(fault, name) == 0;
}

/* The path the descriptor was opened by; "" when it cannot be told. */
static void
path_of(int fd, char* path, size_t size)
{
	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
	ssize_t n = readlink(link, path, size - 1);
	path[n > 0 ? n : 0] = '\0';
}

/* The save's temporary file: the settings file's name, a dot and six letters. */
static int
is_temporary(const char* path)
{
	const char* at = strstr(path, kName);
	return at != NULL && at[sizeof(kName) - 1] == '.' && strlen(at + sizeof(kName)) == 6;
}

int
rename(const char* from, const char* to)
{
	static int (*real)(const char*, const char*);
	if (real == NULL)
		real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
	if (fault_is("rename") && strstr(from, kName) != NULL) {
		errno = EPERM;
		return -1;
	}
	return real(from, to);
}

int
fsync(int fd)
{
	static int (*real)(int);
	if (real == NULL)
		real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
	char path[4096];
	if (fault_is("fsync-temporary")) {
		path_of(fd, path, sizeof(path));
		if (is_temporary(path)) {
			errno = EIO;
			return -1;
		}
	}
	return real(fd);
}

static ssize_t
faulty_pread(const char* symbol, int fd, void* data, size_t size, off_t offset)
{
	static int failed;
	ssize_t (*real)(int, void*, size_t, off_t) =
		(ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, symbol);
	char path[4096];
	if (fault_is("read-once") && !failed) {
		path_of(fd, path, sizeof(path));
		const char* at = strstr(path, kName);
		if (at != NULL && at[sizeof(kName) - 1] == '\0') {
			failed = 1;
			errno = EIO;
			return -1;
		}
	}
	return real(fd, data, size, offset);
}

ssize_t
pread(int fd, void* data, size_t size, off_t offset)
{
	return faulty_pread("pread", fd, data, size, offset);
}

ssize_t
pread64(int fd, void* data, size_t size, off_t offset)
{
	return faulty_pread("pread64", fd, data, size, offset);
}

// BPath and find_directory over the XDG base directories.
#include "UserHome.h"

#include <Files.h>
#include <FindDirectory.h>
#include <Path.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::storage {

namespace {

// find_directory() takes its base from the environment or from home_folder(), which falls back
// from HOME to the password database, or to the lookup set here. An empty string means no answer
// on the way up, and becomes B_ENTRY_NOT_FOUND. The chosen text loses its trailing slashes, its
// folders are made on request, and only then does BPath receive it.
std::atomic<PasswordHome> gPasswordHome{nullptr};

std::string
password_database_home()
{
	long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
	std::vector<char> buffer(hint > 0 ? size_t(hint) : 4096);
	for (;;) {
		struct passwd entry;
		struct passwd* found = nullptr;
		int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
		// Starting from 4096 bytes, eight doublings reach 1 MiB; ERANGE at that size counts as a
		// failed lookup.
		if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
			buffer.resize(buffer.size() * 2);
			continue;
		}
		if (error != 0 || found == nullptr || found->pw_dir == nullptr)
			return "";
		// pw_dir points into `buffer`, so the text is copied out before that goes.
		return found->pw_dir;
	}
}

} // namespace

std::string
home_folder()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] == '/')
		return home;
	PasswordHome lookup = gPasswordHome.load();
	std::string entry = lookup != nullptr ? lookup() : password_database_home();
	// Only absolute paths count: a relative one would depend on the working directory.
	return !entry.empty() && entry[0] == '/' ? entry : "";
}

void
set_password_home(PasswordHome lookup)
{
	gPasswordHome = lookup;
}

} // namespace platform::storage

status_t
BPath::SetTo(const char* path)
{
	if (path == nullptr || path[0] == '\0') {
		Unset();
		return B_BAD_VALUE;
	}
	fPath = path;
	fValid = true;
	return B_OK;
}

status_t
BPath::Append(const char* leaf, bool /*normalize*/)
{
	if (!fValid || leaf == nullptr || leaf[0] == '\0' || leaf[0] == '/')
		return B_BAD_VALUE;
	// back() needs text, which SetTo() ensures for a valid path. "/" and "a" give "/a", "/b" and
	// "a" give "/b/a".
	if (fPath.back() != '/')
		fPath += '/';
	fPath += leaf;
	return B_OK;
}

void
BPath::Unset()
{
	fPath.clear();
	fValid = false;
}

status_t
find_directory(directory_which which, BPath* path, bool create, BVolume* /*volume*/)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string dir;
	// Only absolute values count: a relative one would depend on the working directory.
	switch (which) {
	case B_USER_DIRECTORY:
		dir = platform::storage::home_folder();
		if (dir.empty())
			return B_ENTRY_NOT_FOUND;
		break;
	case B_USER_SETTINGS_DIRECTORY: {
		const char* config = getenv("XDG_CONFIG_HOME");
		if (config != nullptr && config[0] == '/') {
			dir = config;
			break;
		}
		std::string home = platform::storage::home_folder();
		if (home.empty())
			return B_ENTRY_NOT_FOUND;
		dir = home + "/.config";
		break;
	}
	default:
		return B_BAD_VALUE;
	}
	// "/home/u//" becomes "/home/u", while "/" alone stays.
	while (dir.size() > 1 && dir.back() == '/')
		dir.pop_back();
	// A folder that already exists counts as made; on failure the caller's path keeps its old
	// value.
	if (create && !platform::files::make_folders(dir))
		return B_ERROR;
	return path->SetTo(dir.c_str());
}

// BPath and find_directory over the XDG base directories.
#include <Files.h>
#include <FindDirectory.h>
#include <Path.h>

#include <cstdlib>
#include <string>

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
	const char* home = getenv("HOME");
	// Only absolute values count: a relative one would depend on the working directory.
	switch (which) {
	case B_USER_DIRECTORY:
		if (home == nullptr || home[0] != '/')
			return B_ENTRY_NOT_FOUND;
		dir = home;
		break;
	case B_USER_SETTINGS_DIRECTORY: {
		const char* config = getenv("XDG_CONFIG_HOME");
		if (config != nullptr && config[0] == '/')
			dir = config;
		else if (home != nullptr && home[0] == '/')
			dir = std::string(home) + "/.config";
		else
			return B_ENTRY_NOT_FOUND;
		break;
	}
	default:
		return B_BAD_VALUE;
	}
	while (dir.size() > 1 && dir.back() == '/')
		dir.pop_back();
	if (create && !platform::files::make_folders(dir))
		return B_ERROR;
	return path->SetTo(dir.c_str());
}

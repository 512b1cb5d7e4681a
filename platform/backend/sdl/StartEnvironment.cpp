// Start costs SDL 2.26 has no hint for, cut through the environment of this process alone:
// opening the X input method parses the locale's compose table (512 KB for en_US.UTF-8,
// about 10 ms) unless libX11 finds it compiled in a cache folder; and an SDL built with
// D-Bus (the system's, with FW_BUNDLED_SDL=OFF) connects to the session bus in SDL_Init,
// where libdbus forks dbus-launch when no bus is known.
#include "StartEnvironment.h"

#include <Files.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sdl {

namespace {

bool
is_set(const char* name)
{
	const char* value = getenv(name);
	return value != nullptr && value[0] != '\0';
}

bool
is_folder(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where libdbus looks for dbus-launch: its own folder, then the search path.
bool
dbus_launch_exists()
{
	if (access("/usr/bin/dbus-launch", X_OK) == 0)
		return true;
	const char* path = getenv("PATH");
	if (path == nullptr)
		return false;
	for (const char* p = path;;) {
		const char* end = strchrnul(p, ':');
		// An empty entry is the current folder.
		std::string file = end == p ? std::string(".") : std::string(p, end);
		file += "/dbus-launch";
		if (access(file.c_str(), X_OK) == 0)
			return true;
		if (*end == '\0')
			return false;
		p = end + 1;
	}
}

// libdbus finds a session bus through the variable, else the socket in XDG_RUNTIME_DIR,
// else by running dbus-launch (which finds or starts one for the X display). Where none of
// these can answer, "disabled:" fails at once where the launcher would have been forked
// in vain, and the game needs no bus.
void
keep_dbus_from_forking()
{
	if (is_set("DBUS_SESSION_BUS_ADDRESS"))
		return;
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	struct stat st;
	if (runtime != nullptr && runtime[0] == '/' &&
		stat((std::string(runtime) + "/bus").c_str(), &st) == 0)
		return;
	if (dbus_launch_exists())
		return;
	setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// libX11 writes and reads its compiled compose tables in XCOMPOSECACHE, else in
// /var/cache/libx11/compose or ~/.compose-cache where those folders exist; never for root.
// Where none is there, a folder of the game's in the user's cache folder serves.
void
offer_compose_cache()
{
	if (!is_set("DISPLAY") || is_set("XCOMPOSECACHE") || geteuid() == 0 || getuid() != geteuid() ||
		getgid() != getegid())
		return;
	const char* home = getenv("HOME");
	if (is_folder("/var/cache/libx11/compose") ||
		(home != nullptr && home[0] == '/' && is_folder(std::string(home) + "/.compose-cache")))
		return;
	std::string folder = cache_folder();
	if (!folder.empty())
		setenv("XCOMPOSECACHE", folder.c_str(), 1);
}

} // namespace

std::string
cache_folder()
{
	std::string cache;
	const char* xdgCache = getenv("XDG_CACHE_HOME");
	const char* home = getenv("HOME");
	if (xdgCache != nullptr && xdgCache[0] == '/')
		cache = xdgCache;
	else if (home != nullptr && home[0] == '/' && is_folder(home))
		cache = std::string(home) + "/.cache";
	else
		return {};
	std::string folder = cache + "/fieldwarden";
	return platform::files::make_folders(folder) ? folder : std::string();
}

void
prepare_start_environment()
{
	keep_dbus_from_forking();
	offer_compose_cache();
}

} // namespace platform::sdl

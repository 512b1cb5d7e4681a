// The environment set before SDL_Init: a D-Bus address only where libdbus could find no bus
// and would fork its launcher in vain, and a compose cache folder only where libX11 has none
// and would use one.
#include "../platform/backend/sdl/StartEnvironment.h"
#include "Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Unset and set-but-empty stay distinct: nullopt against an empty string. The value is copied,
// since a later change to the environment may invalidate getenv's pointer.
std::optional<std::string>
get(const char* name)
{
	const char* value = getenv(name);
	return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Gives each test a fresh folder tree holding the places a bus or its launcher could be found in,
// plus an empty folder where neither is.
class StartEnvironment : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The process id keeps test processes running at once out of each other's folders; a
		// leftover tree under the same id is removed first.
		fRoot = fs::temp_directory_path() / ("fw-start-env-" + std::to_string(getpid()));
		fs::remove_all(fRoot);
		fs::create_directories(fRoot / "empty");
		fs::create_directories(fRoot / "runtime-with-bus");
		// A plain file stands in for the socket, so the case below needs only the name "bus" to
		// exist, with nobody listening.
		std::ofstream(fRoot / "runtime-with-bus" / "bus").put('\n');
		fs::create_directories(fRoot / "bin");
		std::ofstream(fRoot / "bin" / "dbus-launch") << "#!/bin/sh\n";
		// A file made by ofstream has no execute permission, and the launcher must be executable
		// to count as one.
		fs::permissions(fRoot / "bin" / "dbus-launch", fs::perms::owner_all);
	}
	void TearDown() override { fs::remove_all(fRoot); }

	fs::path fRoot;
};

TEST_F(StartEnvironment, DbusIsTurnedOffOnlyWhereNoBusCanBeFound)
{
	// This fixed path lies outside the fixture's control: with a launcher there, the "disabled:"
	// cases could not hold whatever PATH says.
	if (access("/usr/bin/dbus-launch", X_OK) == 0)
		GTEST_SKIP() << "/usr/bin/dbus-launch is installed: libdbus can always launch a bus";
	std::string empty = (fRoot / "empty").string();
	struct Case {
		const char* what;
		// nullopt unsets the variable, while "" sets it to nothing; the cases tell the two apart.
		std::optional<std::string> address, runtime, path;
		std::optional<std::string> expected;
	};
	// The launcher's case puts the empty folder first in PATH, so the search must go on past an
	// entry without it.
	const Case cases[] = {
		{"a bus address of the user's", "unix:path=/run/user/1000/bus", empty, empty,
		 "unix:path=/run/user/1000/bus"},
		{"the bus socket in XDG_RUNTIME_DIR", std::nullopt, (fRoot / "runtime-with-bus").string(),
		 empty, std::nullopt},
		{"a dbus-launch on the search path", std::nullopt, empty,
		 empty + ":" + (fRoot / "bin").string(), std::nullopt},
		{"no way to a bus", std::nullopt, empty, empty, "disabled:"},
		{"an empty address and no runtime folder", "", std::nullopt, empty, "disabled:"},
		{"no search path at all", std::nullopt, std::nullopt, std::nullopt, "disabled:"},
	};
	for (const Case& c : cases) {
		Environment env;
		env.Set("DBUS_SESSION_BUS_ADDRESS", c.address);
		env.Set("XDG_RUNTIME_DIR", c.runtime);
		env.Set("PATH", c.path);
		// Without a display the compose cache part does nothing, so these cases touch no cache
		// folder.
		env.Set("DISPLAY", std::nullopt);
		platform::sdl::prepare_start_environment();
		EXPECT_EQ(get("DBUS_SESSION_BUS_ADDRESS"), c.expected) << c.what;
	}
}

TEST_F(StartEnvironment, ComposeCacheFolderIsOfferedToUsersWithoutOne)
{
	std::string cache = (fRoot / "cache").string();
	{
		// libX11 keeps no cache for root: nothing is made or set.
		Environment env;
		env.Set("DISPLAY", ":0");
		env.Set("XCOMPOSECACHE", std::nullopt);
		// SetUp does not make this folder, so its existence afterwards shows that the call made
		// it.
		env.Set("XDG_CACHE_HOME", cache);
		env.Set("HOME", (fRoot / "empty").string());
		platform::sdl::prepare_start_environment();
		if (geteuid() == 0) {
			EXPECT_EQ(get("XCOMPOSECACHE"), std::nullopt);
			EXPECT_FALSE(fs::exists(cache));
		} else {
			EXPECT_EQ(get("XCOMPOSECACHE"), cache + "/fieldwarden");
			EXPECT_TRUE(fs::is_directory(cache + "/fieldwarden"));
			// The mask leaves only the permission bits: exactly 0700, nothing for group or others.
			EXPECT_EQ(fs::status(cache + "/fieldwarden").permissions() & fs::perms::all,
					  fs::perms::owner_all);
		}
	}
	{
		// The user's own choice stays.
		Environment env;
		env.Set("DISPLAY", ":0");
		env.Set("XCOMPOSECACHE", "/somewhere/else");
		env.Set("XDG_CACHE_HOME", cache);
		platform::sdl::prepare_start_environment();
		EXPECT_EQ(get("XCOMPOSECACHE"), "/somewhere/else");
	}
	{
		// No X display: no input method to open.
		fs::remove_all(cache);
		Environment env;
		env.Set("DISPLAY", std::nullopt);
		env.Set("XCOMPOSECACHE", std::nullopt);
		env.Set("XDG_CACHE_HOME", cache);
		platform::sdl::prepare_start_environment();
		EXPECT_EQ(get("XCOMPOSECACHE"), std::nullopt);
		// Meaningful only because the folder was removed above: for a user other than root, the
		// first block had made it.
		EXPECT_FALSE(fs::exists(cache));
	}
}

} // namespace

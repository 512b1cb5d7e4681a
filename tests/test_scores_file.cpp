// Tests of the best-times settings file: loading, its messages, and the atomic save.
#include <HSWindow.h>
#include <HighScores.h>

#include <Application.h>
#include <Files.h>
#include <Headless.h>
#include <OS.h>
#include <SettingsFile.h>
#include <UserHome.h>

#include <gtest/gtest.h>

#include "ShellSupport.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/capability.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::files::Op;
using platform::files::ScopedFaults;

namespace {

using fwtest::Bytes;
using fwtest::k12_85_999;
using fwtest::kDefaults;
using fwtest::read_bytes;
using fwtest::write_bytes;

const char* const kCantOpen = "ERROR:  Can't open settings file \"%s\"\n";
const char* const kNotReadable = "ERROR:  Scores file is not readable.\n";
const char* const kErrorReading = "Error reading scores file.\n";
const char* const kCantWrite = "ERROR:  Can't write settings file \"%s\"\n";
const char* const kKeptAs = "Unreadable scores file kept as \"%s\"\n";

std::string
with_path(const char* format, const std::string& path)
{
	std::string text(format);
	return text.replace(text.find("%s"), 2, path);
}

std::vector<std::string>
entries(const fs::path& directory)
{
	std::vector<std::string> names;
	for (const auto& entry : fs::directory_iterator(directory))
		names.push_back(entry.path().filename().string());
	return names;
}

mode_t
mode_of(const fs::path& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

ino_t
inode_of(const fs::path& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The file as the table writes three times.
Bytes
file_of(int32 beginner, int32 intermediate, int32 expert)
{
	Bytes bytes = {0x01};
	for (int32 value : {beginner, intermediate, expert}) {
		for (int i = 0; i < 4; i++)
			bytes.push_back(uint8(uint32(value) >> (8 * i)));
	}
	return bytes;
}

// Each test gets its own settings directory through XDG_CONFIG_HOME.
class ScoresFile : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "fw-scores-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
		UseConfig(fRoot);
	}
	void TearDown() override { fs::remove_all(fRoot); }

	void UseConfig(const fs::path& config)
	{
		fConfig = config;
		setenv("XDG_CONFIG_HOME", config.c_str(), 1);
	}
	fs::path File() const { return fConfig / "FieldWardenScores"; }

	// Loads a table, giving what it printed; the table is saved when it is reset.
	std::string Load(std::unique_ptr<HighScores>& table)
	{
		::testing::internal::CaptureStdout();
		table = std::make_unique<HighScores>();
		return ::testing::internal::GetCapturedStdout();
	}
	std::string Save(std::unique_ptr<HighScores>& table)
	{
		::testing::internal::CaptureStdout();
		table.reset();
		return ::testing::internal::GetCapturedStdout();
	}

	fs::path fRoot;
	fs::path fConfig;
};

TEST_F(ScoresFile, FirstRunReportsTheMissingFileAndWritesDefaults)
{
	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_STREQ(table->SettingsPath(), File().c_str());
	for (int32 level = 1; level <= 3; level++)
		EXPECT_EQ(table->BestTime(level), 999) << "level " << level;
	EXPECT_FALSE(fs::exists(File())) << "the load must not create the file";

	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
	EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"})
		<< "no temporary file may be left behind";
}

struct LoadCase {
	const char* name;
	Bytes file;
	std::string message;
	int32 beginner, intermediate, expert;
	Bytes saved;
	// A file that holds no times this version reads is kept beside the new one.
	bool setAside = false;
};

void
PrintTo(const LoadCase& c, std::ostream* out)
{
	*out << c.name;
}

class ScoresFileLoad : public ScoresFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ScoresFileLoad, ReadsWhatItCanAndSavesAWholeFile)
{
	const LoadCase& c = GetParam();
	write_bytes(File(), c.file);

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), c.message);
	EXPECT_EQ(table->BestTime(1), c.beginner);
	EXPECT_EQ(table->BestTime(2), c.intermediate);
	EXPECT_EQ(table->BestTime(3), c.expert);
	EXPECT_EQ(read_bytes(File()), c.file) << "loading must leave the file alone";

	fs::path kept = File().string() + ".unreadable";
	EXPECT_EQ(Save(table), c.setAside ? with_path(kKeptAs, kept.string()) : "");
	EXPECT_EQ(read_bytes(File()), c.saved);
	if (c.setAside) {
		EXPECT_EQ(read_bytes(kept), c.file);
	}
	EXPECT_EQ(entries(fConfig).size(), c.setAside ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
	Cases, ScoresFileLoad,
	::testing::Values(
		LoadCase{"Valid", k12_85_999, "", 12, 85, 999, k12_85_999},
		LoadCase{"Empty", {}, kNotReadable, 999, 999, 999, kDefaults},
		LoadCase{"VersionTwo",
				 {0x02, 0x0C, 0, 0, 0, 0x55, 0, 0, 0, 0x20, 0, 0, 0},
				 kNotReadable,
				 999,
				 999,
				 999,
				 kDefaults,
				 true},
		LoadCase{"AnotherProgramsText",
				 {'[', 's', 'c', 'o', 'r', 'e', 's', ']', '\n'},
				 kNotReadable,
				 999,
				 999,
				 999,
				 kDefaults,
				 true},
		LoadCase{"VersionOnly", {0x01}, kErrorReading, 999, 999, 999, kDefaults},
		LoadCase{"FiveBytes",
				 {0x01, 0x0C, 0, 0, 0},
				 kErrorReading,
				 12,
				 999,
				 999,
				 {0x01, 0x0C, 0, 0, 0, 0xE7, 0x03, 0, 0, 0xE7, 0x03, 0, 0}},
		// A value cut off after two of its bytes keeps the default.
		LoadCase{"ValueCutInHalf",
				 {0x01, 0x0C, 0, 0, 0, 0x55, 0},
				 kErrorReading,
				 12,
				 999,
				 999,
				 {0x01, 0x0C, 0, 0, 0, 0xE7, 0x03, 0, 0, 0xE7, 0x03, 0, 0}},
		LoadCase{"TwelveBytes",
				 {0x01, 0x0C, 0, 0, 0, 0x55, 0, 0, 0, 0xE7, 0x03, 0},
				 kErrorReading,
				 12,
				 85,
				 999,
				 k12_85_999},
		LoadCase{"LongerThanThirteen",
				 {0x01, 0x0C, 0, 0, 0, 0x55, 0, 0, 0, 0xE7, 0x03, 0, 0, 0xFF, 0xFF, 0x07},
				 "",
				 12,
				 85,
				 999,
				 k12_85_999},
		// Values the program never writes are taken as they are.
		LoadCase{"NegativeAndHuge",
				 {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F},
				 "",
				 -1,
				 INT32_MIN,
				 INT32_MAX,
				 {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}}),
	[](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(ScoresFile, ADirectoryInPlaceOfTheFileCanBeNeitherReadNorReplaced)
{
	fs::create_directory(File());
	write_bytes(File() / "inside", {1, 2, 3});

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_EQ(table->BestTime(1), 999);
	EXPECT_EQ(Save(table), with_path(kCantWrite, File().string()));

	EXPECT_TRUE(fs::is_directory(File()));
	EXPECT_EQ(read_bytes(File() / "inside"), (Bytes{1, 2, 3}));
	EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"});
}

TEST_F(ScoresFile, ASettingsPathUnderARegularFileIsReportedAtLoadAndSave)
{
	write_bytes(fRoot / "plain", {7});
	UseConfig(fRoot / "plain" / "config");

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_EQ(Save(table), with_path(kCantWrite, File().string()));
	EXPECT_EQ(read_bytes(fRoot / "plain"), Bytes{7});
}

TEST_F(ScoresFile, AMissingSettingsDirectoryIsCreatedAtSave)
{
	UseConfig(fRoot / "fresh" / "account" / ".config");

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_FALSE(fs::exists(fConfig));
	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
	// The user's settings are the user's alone.
	EXPECT_EQ(mode_of(File()), 0600);
	for (const char* folder : {"fresh", "fresh/account", "fresh/account/.config"})
		EXPECT_EQ(mode_of(fRoot / folder), 0700) << folder;
}

TEST_F(ScoresFile, AFifoInPlaceOfTheFileDoesNotBlockTheStart)
{
	ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

// The home folder that the password database answers in a test (null: none).
const char* gPasswordHome = nullptr;

// Without HOME the settings folder comes from the password database, as every program finds
// it; where that has no absolute home either, nothing is read or written.
TEST_F(ScoresFile, WithoutHomeTheSettingsFolderComesFromThePasswordDatabase)
{
	std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
	std::string user = (fRoot / "user").string();
	const struct {
		const char* what;
		std::optional<std::string> home; // HOME, unset when none
		const char* database;            // what the password database says
		std::string file;                // where the table is kept; empty: nowhere
	} cases[] = {
		{"HOME unset", std::nullopt, user.c_str(), user + "/.config/FieldWardenScores"},
		{"HOME relative", "relative/home", user.c_str(), user + "/.config/FieldWardenScores"},
		{"no entry", std::nullopt, "", ""},
		{"a relative entry", std::nullopt, "home/relative", ""},
	};
	for (const auto& c : cases) {
		fs::remove_all(user);
		unsetenv("XDG_CONFIG_HOME");
		if (c.home)
			setenv("HOME", c.home->c_str(), 1);
		else
			unsetenv("HOME");
		gPasswordHome = c.database;
		platform::storage::set_password_home([] { return std::string(gPasswordHome); });

		std::unique_ptr<HighScores> table;
		std::string loaded = Load(table);
		std::string saved = Save(table);
		platform::storage::set_password_home(nullptr);
		if (!home.empty())
			setenv("HOME", home.c_str(), 1);

		if (c.file.empty()) {
			EXPECT_EQ(loaded, "ERROR:  Can't find settings directory\n") << c.what;
			EXPECT_FALSE(fs::exists(user)) << c.what;
		} else {
			EXPECT_EQ(loaded, with_path(kCantOpen, c.file)) << c.what;
			EXPECT_EQ(read_bytes(c.file), kDefaults) << c.what;
		}
		EXPECT_EQ(saved, "") << c.what;
	}
	std::vector<std::string> left = entries(fRoot);
	left.erase(std::remove(left.begin(), left.end(), "user"), left.end());
	EXPECT_TRUE(left.empty());
}

// The password database itself: this user's entry, read with getpwuid_r.
TEST_F(ScoresFile, WithoutHomeTheUsersOwnEntryIsTaken)
{
	std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
	unsetenv("HOME");
	std::string found = platform::storage::home_folder();
	if (!home.empty())
		setenv("HOME", home.c_str(), 1);
	struct passwd* entry = getpwuid(getuid());
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(found, entry->pw_dir[0] == '/' ? entry->pw_dir : "");
}

TEST_F(ScoresFile, ClearReachesTheFileOnlyAtTheEnd)
{
	write_bytes(File(), k12_85_999);
	std::unique_ptr<HighScores> table;
	Load(table);
	table->Clear();
	for (int32 level = 1; level <= 3; level++)
		EXPECT_EQ(table->BestTime(level), 999) << "level " << level;
	EXPECT_EQ(read_bytes(File()), k12_85_999);
	Save(table);
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

// Clears every capability of the calling thread: the only one in a child forked here.
bool
drop_capabilities()
{
	__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	__user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
	return syscall(SYS_capset, &header, data) == 0;
}

// A load and a save in a child process, for what must not reach the test process: a
// file size limit, or file modes that bind. Root reads and writes any file whatever its mode,
// so where the tests run as root, `boundByModes` drops the child's capabilities: it stays
// the owner of the files, as a player is of their own settings, and the owner's bits of each
// mode then decide. (A child run as another user could not reach a folder that is private to
// root, such as a TMPDIR of mode 700.) `between` runs after the load.
struct ChildRun {
	std::string loaded;
	std::string saved;
	int status;
};

ChildRun
load_and_save_in_child(const std::function<void(HighScores*)>& between, bool boundByModes = false)
{
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return {"pipe failed", "", -1};
	pid_t child = fork();
	if (child == 0) {
		close(pipeFds[0]);
		dup2(pipeFds[1], STDOUT_FILENO);
		signal(SIGXFSZ, SIG_IGN);
		if (boundByModes && geteuid() == 0 && !drop_capabilities())
			_exit(3);
		HighScores* table = new HighScores();
		// The load's messages, then a NUL, then the save's.
		fflush(stdout);
		if (write(STDOUT_FILENO, "", 1) != 1)
			_exit(4);
		between(table);
		delete table;
		fflush(stdout);
		_exit(0);
	}
	close(pipeFds[1]);
	std::string output;
	char buffer[256];
	ssize_t n;
	while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, size_t(n));
	close(pipeFds[0]);
	int status = -1;
	waitpid(child, &status, 0);
	size_t split = output.find('\0');
	if (split == std::string::npos)
		return {output, "", status};
	return {output.substr(0, split), output.substr(split + 1), status};
}

bool
exited_cleanly(int status)
{
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ScoresFile, ASaveThatFailsHalfWayLeavesTheOldFileIntact)
{
	for (rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(5), rlim_t(12)}) {
		SCOPED_TRACE("file size limit " + std::to_string(limit));
		write_bytes(File(), k12_85_999);

		ChildRun result = load_and_save_in_child([limit](HighScores* table) {
			table->Clear();
			rlimit rl = {limit, limit};
			setrlimit(RLIMIT_FSIZE, &rl);
		});
		EXPECT_TRUE(exited_cleanly(result.status));
		EXPECT_EQ(result.saved, with_path(kCantWrite, File().string()));
		EXPECT_EQ(read_bytes(File()), k12_85_999);
		EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"})
			<< "the temporary file must be removed";
	}
}

TEST_F(ScoresFile, ASymlinkedFileStaysALinkAndItsTargetTakesTheTimesWithItsMode)
{
	struct Case {
		const char* name;
		std::vector<std::pair<std::string, std::string>> links; // name in the folder, to
		bool targetExists;
	} cases[] = {
		{"relative", {{"FieldWardenScores", "../dotfiles/scores"}}, true},
		{"absolute", {{"FieldWardenScores", "@/dotfiles/scores"}}, true},
		{"chain", {{"FieldWardenScores", "hop"}, {"hop", "../dotfiles/scores"}}, true},
		// As a plain write would, the save makes the file the link names.
		{"dangling", {{"FieldWardenScores", "../dotfiles/scores"}}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		fs::path root = fRoot / c.name;
		UseConfig(root / "config");
		fs::create_directories(fConfig);
		fs::create_directories(root / "dotfiles");
		fs::path target = root / "dotfiles" / "scores";
		if (c.targetExists) {
			write_bytes(target, k12_85_999);
			ASSERT_EQ(chmod(target.c_str(), 0640), 0);
		}
		for (const auto& [name, to] : c.links) {
			std::string link = to[0] == '@' ? (root.string() + to.substr(1)) : to;
			fs::create_symlink(link, fConfig / name);
		}

		std::unique_ptr<HighScores> table;
		EXPECT_EQ(Load(table), c.targetExists ? "" : with_path(kCantOpen, File().string()));
		EXPECT_EQ(table->BestTime(1), c.targetExists ? 12 : 999);
		table->Clear();
		EXPECT_EQ(Save(table), "");

		EXPECT_TRUE(fs::is_symlink(File()));
		EXPECT_EQ(read_bytes(target), kDefaults);
		EXPECT_EQ(mode_of(target), c.targetExists ? 0640 : 0600);
		EXPECT_EQ(entries(root / "dotfiles"), std::vector<std::string>{"scores"});
		EXPECT_EQ(entries(fConfig).size(), c.links.size());
	}
}

TEST_F(ScoresFile, ASaveKeepsTheFilesMode)
{
	for (mode_t mode : {0600, 0644, 0664}) {
		write_bytes(File(), k12_85_999);
		ASSERT_EQ(chmod(File().c_str(), mode), 0);
		std::unique_ptr<HighScores> table;
		Load(table);
		table->Clear();
		EXPECT_EQ(Save(table), "");
		EXPECT_EQ(read_bytes(File()), kDefaults);
		EXPECT_EQ(mode_of(File()), mode);
	}
}

// Root may read and write any file: these run without its capabilities where the tests run
// as root.
TEST_F(ScoresFile, AFileThatCannotBeReadAndWrittenIsReportedAndLeftAlone)
{
	struct Case {
		mode_t mode;
		bool loads;
	} cases[] = {{0444, true}, {0000, false}, {0200, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE("mode " + std::to_string(c.mode));
		write_bytes(File(), k12_85_999);
		ASSERT_EQ(chmod(File().c_str(), c.mode), 0);

		ChildRun run = load_and_save_in_child([](HighScores* table) { table->Clear(); }, true);
		EXPECT_TRUE(exited_cleanly(run.status));
		EXPECT_EQ(run.loaded, c.loads ? "" : with_path(kCantOpen, File().string()));
		EXPECT_EQ(run.saved, with_path(kCantWrite, File().string()));
		EXPECT_EQ(mode_of(File()), c.mode);
		// The mode binds the test too where it does not run as root.
		ASSERT_EQ(chmod(File().c_str(), 0600), 0);
		EXPECT_EQ(read_bytes(File()), k12_85_999);
		EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"});
		fs::remove(File());
	}
}

TEST_F(ScoresFile, InAReadOnlyFolderAWritableFileIsWrittenInPlace)
{
	write_bytes(File(), k12_85_999);
	ASSERT_EQ(chmod(File().c_str(), 0600), 0);
	ino_t inode = inode_of(File());
	ASSERT_EQ(chmod(fRoot.c_str(), 0555), 0);

	ChildRun run = load_and_save_in_child([](HighScores* table) { table->Clear(); }, true);
	EXPECT_TRUE(exited_cleanly(run.status));
	EXPECT_EQ(run.loaded, "");
	EXPECT_EQ(run.saved, "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
	EXPECT_EQ(inode_of(File()), inode);

	// Without a file there, nothing can be made.
	ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
	fs::remove(File());
	ASSERT_EQ(chmod(fRoot.c_str(), 0555), 0);
	run = load_and_save_in_child([](HighScores*) {}, true);
	EXPECT_EQ(run.loaded, with_path(kCantOpen, File().string()));
	EXPECT_EQ(run.saved, with_path(kCantWrite, File().string()));
	EXPECT_TRUE(entries(fRoot).empty());
	ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
}

TEST_F(ScoresFile, AHardLinkedFileIsWrittenInPlaceSoEveryNameHasTheTimes)
{
	write_bytes(File(), k12_85_999);
	fs::create_hard_link(File(), fRoot / "backup-of-scores");
	std::unique_ptr<HighScores> table;
	Load(table);
	table->Clear();
	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
	EXPECT_EQ(read_bytes(fRoot / "backup-of-scores"), kDefaults);
}

TEST_F(ScoresFile, TheSaveRemovesTemporaryFilesThatAKilledSaveLeft)
{
	write_bytes(File(), k12_85_999);
	write_bytes(fRoot / "FieldWardenScores.a1B2c3", kDefaults);
	write_bytes(fRoot / "FieldWardenScores.Zq9x0W", {});
	// Not of the save's pattern, or larger than the save ever writes: kept.
	const std::vector<std::string> kept = {
		"FieldWardenScores",        "FieldWardenScores.a1B2c3.txt", "FieldWardenScores.Zz9",
		"FieldWardenScores.big123", "FieldWardenScores.dir123",     "Other.a1B2c3"};
	write_bytes(fRoot / "FieldWardenScores.a1B2c3.txt", {1});
	write_bytes(fRoot / "FieldWardenScores.Zz9", {1});
	write_bytes(fRoot / "FieldWardenScores.big123", Bytes(14, 1));
	fs::create_directory(fRoot / "FieldWardenScores.dir123");
	write_bytes(fRoot / "Other.a1B2c3", {1});

	std::unique_ptr<HighScores> table;
	Load(table);
	EXPECT_EQ(Save(table), "");
	std::vector<std::string> names = entries(fRoot);
	std::sort(names.begin(), names.end());
	std::vector<std::string> expected = kept;
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(names, expected);
	EXPECT_EQ(read_bytes(File()), k12_85_999);
}

// Windows open for a new best time: the application object, and each window closed again.
class ScoresFileInstances : public ScoresFile {
protected:
	void Record(HighScores* table, int32 level, int32 seconds)
	{
		table->RecordTime(level, seconds);
		if (HSWindow* window = gHSWindow.load())
			platform::test::close_box(window);
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

TEST_F(ScoresFileInstances, TwoInstancesOnOneFileKeepEachOthersRecords)
{
	write_bytes(File(), k12_85_999);
	std::unique_ptr<HighScores> first, second, clearing, idle;
	Load(first);
	Load(second);
	Load(clearing);
	Load(idle);

	Record(second.get(), 2, 60);
	Record(second.get(), 3, 700);
	EXPECT_EQ(Save(second), "");
	Record(first.get(), 1, 10);
	Record(first.get(), 3, 800);
	EXPECT_EQ(Save(first), "");
	EXPECT_EQ(read_bytes(File()), file_of(10, 60, 700));

	// A run that cleared the table writes its own times: the clear was the player's word.
	clearing->Clear();
	Record(clearing.get(), 3, 900);
	EXPECT_EQ(Save(clearing), "");
	EXPECT_EQ(read_bytes(File()), file_of(999, 999, 900));

	// An instance that played nothing and quits last undoes none of it.
	EXPECT_EQ(Save(idle), "");
	EXPECT_EQ(read_bytes(File()), file_of(999, 999, 900));
}

// The file changed by others while the game runs: the save writes this run's records and
// clear over what the file holds then, never the times it read at the start.
TEST_F(ScoresFileInstances, ASaveWritesThisRunsChangesOverTheFileAsItIsThen)
{
	struct Win {
		int32 level, seconds;
	};
	struct Case {
		const char* name;
		bool clears;
		// What others make of the file during the run (after the clear); no bytes: removed.
		Bytes meanwhile;
		std::vector<Win> records;
		Bytes saved;
	} cases[] = {
		{"reset by the user, nothing played", false, kDefaults, {}, kDefaults},
		{"removed by the user, nothing played", false, {}, {}, kDefaults},
		{"reset, then an Expert record", false, kDefaults, {{3, 300}}, file_of(999, 999, 300)},
		{"a better time of another instance",
		 false,
		 file_of(5, 85, 999),
		 {{1, 10}},
		 file_of(5, 85, 999)},
		{"cleared, then a record", true, k12_85_999, {{2, 70}}, file_of(999, 70, 999)},
		// Lower than the file held at the clear: saved by another instance after it.
		{"cleared, then another instance's record",
		 true,
		 file_of(12, 40, 999),
		 {},
		 file_of(999, 40, 999)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		write_bytes(File(), k12_85_999);
		std::unique_ptr<HighScores> table;
		Load(table);
		if (c.clears)
			table->Clear();
		if (c.meanwhile.empty())
			fs::remove(File());
		else
			write_bytes(File(), c.meanwhile);
		for (const Win& r : c.records)
			Record(table.get(), r.level, r.seconds);
		EXPECT_EQ(Save(table), "");
		EXPECT_EQ(read_bytes(File()), c.saved);
	}
}

bool
is_temporary_of(const fs::path& file, const std::string& path)
{
	std::string prefix = file.string() + ".";
	return path.size() == prefix.size() + 6 && path.compare(0, prefix.size(), prefix) == 0;
}

// A fault of the file system for the fault table: `op` fails with `error` on the temporary
// file only, or wherever it runs.
struct Fault {
	Op op;
	int error;
	bool temporaryOnly;
};

// Each fault a real disk shows, at the save of a new Beginner record of 5 s: the record
// reaches the file wherever the file system could hold it, else the old file stays whole.
TEST_F(ScoresFileInstances, EveryFaultOfTheSaveKeepsAWholeFileAndTheRecordWhereItFits)
{
	struct Case {
		const char* name;
		bool fileExists;
		std::vector<Fault> faults;
		bool saved;
		bool inPlace; // the existing file keeps its inode
	} cases[] = {
		{"full disk: the temporary file's write", true, {{Op::Write, ENOSPC, true}}, true, true},
		{"no inodes: no temporary file", true, {{Op::CreateTemporary, ENOSPC, false}}, true, true},
		{"rename refused (EEXIST)", true, {{Op::Rename, EEXIST, false}}, true, true},
		{"rename refused (EPERM)", true, {{Op::Rename, EPERM, false}}, true, true},
		{"the temporary file's sync fails", true, {{Op::Sync, EIO, true}}, true, true},
		{"no mode on the temporary file", true, {{Op::Chmod, EPERM, true}}, true, true},
		{"every write fails", true, {{Op::Write, ENOSPC, false}}, false, true},
		{"every sync fails", true, {{Op::Sync, EIO, false}}, false, true},
		{"the in-place resize fails too",
		 true,
		 {{Op::Rename, EPERM, false}, {Op::Resize, EIO, false}},
		 false,
		 true},
		{"no file yet, rename refused", false, {{Op::Rename, EPERM, false}}, true, false},
		{"no file yet, full disk", false, {{Op::Write, ENOSPC, false}}, false, false},
		{"no file yet, no inodes",
		 false,
		 {{Op::CreateTemporary, ENOSPC, false}, {Op::Open, ENOSPC, false}},
		 false,
		 false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		fs::remove(File());
		if (c.fileExists)
			write_bytes(File(), k12_85_999);
		ino_t inode = inode_of(File());
		std::unique_ptr<HighScores> table;
		Load(table);
		Record(table.get(), 1, 5);
		std::string saved;
		{
			fs::path file = File();
			ScopedFaults faults([&](Op op, const std::string& path) {
				for (const Fault& f : c.faults) {
					// The folder is opened too: an open fault hits the file's own name.
					bool hit = f.temporaryOnly ? is_temporary_of(file, path)
											   : (f.op != Op::Open || path == file.string());
					if (op == f.op && hit)
						return f.error;
				}
				return 0;
			});
			saved = Save(table);
		}
		EXPECT_EQ(saved, c.saved ? "" : with_path(kCantWrite, File().string()));
		Bytes before = c.fileExists ? k12_85_999 : Bytes();
		Bytes after = c.fileExists ? file_of(5, 85, 999) : file_of(5, 999, 999);
		EXPECT_EQ(read_bytes(File()), c.saved ? after : before);
		if (c.inPlace) {
			EXPECT_EQ(inode_of(File()), inode) << "written in place";
		}
		std::vector<std::string> expected;
		if (c.fileExists || c.saved)
			expected.push_back("FieldWardenScores");
		EXPECT_EQ(entries(fConfig), expected) << "no temporary file, no cut new file";
	}
}

// Without the sync a crash soon after the rename can leave the new name empty: every time
// back to 999.
TEST_F(ScoresFile, TheTemporaryFileIsOnDiskBeforeItIsRenamedOverTheOldOne)
{
	write_bytes(File(), k12_85_999);
	std::unique_ptr<HighScores> table;
	Load(table);
	table->Clear();
	std::vector<std::pair<Op, std::string>> ops;
	{
		ScopedFaults trace([&](Op op, const std::string& path) {
			ops.emplace_back(op, path);
			return 0;
		});
		EXPECT_EQ(Save(table), "");
	}
	EXPECT_EQ(read_bytes(File()), kDefaults);
	auto index = [&](Op op, auto which) {
		auto it = std::find_if(ops.begin(), ops.end(),
							   [&](const auto& o) { return o.first == op && which(o.second); });
		return it == ops.end() ? -1 : int(it - ops.begin());
	};
	fs::path file = File();
	auto temporary = [&](const std::string& path) { return is_temporary_of(file, path); };
	auto folder = [&](const std::string& path) { return path == fConfig.string(); };
	int write = index(Op::Write, temporary);
	int sync = index(Op::Sync, temporary);
	int rename = index(Op::Rename, temporary);
	ASSERT_GE(write, 0);
	EXPECT_LT(write, sync);
	EXPECT_LT(sync, rename);
	// The folder is synced after the rename, so that the new name is on disk too.
	auto last = std::find_if(ops.rbegin(), ops.rend(), [&](const auto& o) {
		return o.first == Op::Sync && folder(o.second);
	});
	ASSERT_NE(last, ops.rend());
	EXPECT_GT(int(ops.rend() - last) - 1, rename);
}

TEST_F(ScoresFileInstances, AReadErrorAtTheStartIsReportedAndKeepsTheOtherLevelsTimes)
{
	struct Case {
		const char* name;
		bool failsAtSaveToo;
	} cases[] = {{"once, at the start", false}, {"at the save too", true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		fs::remove_all(fConfig);
		fs::create_directories(fConfig);
		write_bytes(File(), k12_85_999);
		std::string loaded, saved;
		std::unique_ptr<HighScores> table;
		{
			ScopedFaults faults([](Op op, const std::string&) { return op == Op::Read ? EIO : 0; });
			loaded = Load(table);
		}
		EXPECT_EQ(loaded, kErrorReading);
		Record(table.get(), 1, 5);
		{
			ScopedFaults faults([&](Op op, const std::string&) {
				return op == Op::Read && c.failsAtSaveToo ? EIO : 0;
			});
			saved = Save(table);
		}
		fs::path kept = File().string() + ".unreadable";
		if (c.failsAtSaveToo) {
			// What the disk could not give back is kept under a new name, never replaced.
			EXPECT_EQ(saved, with_path(kKeptAs, kept.string()));
			EXPECT_EQ(read_bytes(kept), k12_85_999);
			EXPECT_EQ(read_bytes(File()), file_of(5, 999, 999));
		} else {
			EXPECT_EQ(saved, "");
			EXPECT_FALSE(fs::exists(kept));
			EXPECT_EQ(read_bytes(File()), file_of(5, 85, 999));
		}
	}
}

TEST_F(ScoresFile, AnUnreadableFileIsKeptUnderAFreeNameEvenWhereRenameIsRefused)
{
	const Bytes foreign = {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
	const Bytes older = {'o', 'l', 'd'};
	for (bool renameRefused : {false, true}) {
		SCOPED_TRACE(renameRefused ? "rename refused: copied" : "renamed");
		fs::remove_all(fConfig);
		fs::create_directories(fConfig);
		write_bytes(File(), foreign);
		fs::path first = File().string() + ".unreadable";
		fs::path second = File().string() + ".unreadable-2";
		write_bytes(first, older);
		std::unique_ptr<HighScores> table;
		EXPECT_EQ(Load(table), kNotReadable);
		std::string saved;
		{
			ScopedFaults faults([&](Op op, const std::string&) {
				return op == Op::Rename && renameRefused ? EPERM : 0;
			});
			saved = Save(table);
		}
		EXPECT_EQ(saved, with_path(kKeptAs, second.string()));
		EXPECT_EQ(read_bytes(second), foreign);
		EXPECT_EQ(read_bytes(first), older);
		EXPECT_EQ(read_bytes(File()), kDefaults);
		EXPECT_EQ(entries(fConfig).size(), 3u);
	}
}

// The save's lock on the folder, held by another process for as long as it likes (here the
// test itself, through a second open of the folder): a second on the virtual clock, then
// the save goes on without it; a signal that asks the program to end cuts the wait short.
class ScoresFileLock : public ScoresFile {
protected:
	void SetUp() override
	{
		platform::test::use_virtual_clock();
		SettingsFile::SetLockClock(
			{system_time, [](bigtime_t microseconds) { snooze(microseconds); }});
		ScoresFile::SetUp();
		write_bytes(File(), k12_85_999);
		fHolder = open(fConfig.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		ASSERT_GE(fHolder, 0);
		ASSERT_EQ(flock(fHolder, LOCK_EX), 0);
	}
	void TearDown() override
	{
		SettingsFile::StopWaiting(false);
		SettingsFile::SetLockClock({});
		close(fHolder);
		ScoresFile::TearDown();
	}

	// Starts saving `table` on a thread of its own; Finish() gives what it printed.
	void StartSave(std::unique_ptr<HighScores> table)
	{
		fTable = std::move(table);
		::testing::internal::CaptureStdout();
		fSaver = spawn_thread(
			[](void* data) -> status_t {
				static_cast<ScoresFileLock*>(data)->fTable.reset();
				static_cast<ScoresFileLock*>(data)->fDone = true;
				return B_OK;
			},
			"saver", B_NORMAL_PRIORITY, this);
		resume_thread(fSaver);
		platform::test::settle();
	}
	std::string Finish()
	{
		status_t ignored;
		wait_for_thread(fSaver, &ignored);
		return ::testing::internal::GetCapturedStdout();
	}

	int fHolder = -1;
	std::unique_ptr<HighScores> fTable;
	thread_id fSaver = -1;
	std::atomic<bool> fDone{false};
};

const char* const kLockHeld =
	"Settings folder is locked by another process; saved \"%s\" without the lock.\n";

TEST_F(ScoresFileLock, AHeldLockIsWaitedForASecondThenTheSaveGoesOnWithoutIt)
{
	std::unique_ptr<HighScores> table;
	Load(table);
	table->Clear();
	StartSave(std::move(table));
	platform::test::advance(SettingsFile::kLockWait - SettingsFile::kLockPoll);
	EXPECT_FALSE(fDone.load()) << "the save gave up on the lock early";
	EXPECT_EQ(read_bytes(File()), k12_85_999);
	platform::test::advance(SettingsFile::kLockPoll);
	EXPECT_EQ(Finish(), with_path(kLockHeld, File().string()));
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

TEST_F(ScoresFileLock, AQuitSignalEndsTheWaitAtOnce)
{
	std::unique_ptr<HighScores> table;
	Load(table);
	table->Clear();
	StartSave(std::move(table));
	platform::test::advance(SettingsFile::kLockPoll);
	EXPECT_FALSE(fDone.load());
	HighScores::StopWaiting();
	platform::test::advance(SettingsFile::kLockPoll);
	EXPECT_EQ(Finish(), with_path(kLockHeld, File().string()));
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

// A save killed at any step (kill -9 between any two of its file operations) leaves the old
// file or the new one, whole; the next save removes the temporary file it left.
TEST_F(ScoresFile, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileWhole)
{
	struct Route {
		const char* name;
		int error; // of `fault`, which sends the save to the in-place fallback; 0: none
		Op fault;
		bool hardLinked; // in place from the start
	} routes[] = {{"temporary file", 0, Op::Open, false},
				  {"rename refused", EPERM, Op::Rename, false},
				  {"full disk", ENOSPC, Op::Write, false},
				  {"the temporary file's sync fails", EIO, Op::Sync, false},
				  {"hard link", 0, Op::Open, true}};
	const Bytes after = file_of(5, 85, 999);
	for (const Route& route : routes) {
		int step = 0;
		for (;; step++) {
			SCOPED_TRACE(std::string(route.name) + ", killed before operation " +
						 std::to_string(step));
			fs::remove_all(fConfig);
			fs::create_directories(fConfig);
			write_bytes(File(), k12_85_999);
			if (route.hardLinked)
				fs::create_hard_link(File(), fRoot / "link");
			pid_t child = fork();
			if (child == 0) {
				int seen = 0;
				fs::path file = File();
				ScopedFaults faults([&](Op op, const std::string& path) {
					if (seen++ == step)
						raise(SIGKILL);
					return op == route.fault && is_temporary_of(file, path) ? route.error : 0;
				});
				SettingsFile::Changes changes;
				changes.records[0] = 5;
				_exit(SettingsFile::Save(File().c_str(), changes).written ? 0 : 1);
			}
			int status = 0;
			ASSERT_EQ(waitpid(child, &status, 0), child);
			Bytes now = read_bytes(File());
			EXPECT_TRUE(now == k12_85_999 || now == after) << ::testing::PrintToString(now);
			if (!WIFSIGNALED(status)) {
				EXPECT_TRUE(exited_cleanly(status));
				EXPECT_EQ(now, after);
				break;
			}
			EXPECT_TRUE(SettingsFile::Save(File().c_str(), SettingsFile::Changes()).written);
			size_t names = route.hardLinked ? 2 : 1;
			EXPECT_EQ(entries(fConfig).size(), names) << "a killed save's file stayed";
		}
		EXPECT_GT(step, 3) << route.name;
	}
}

// Instances that quit at once each write their records over the others': every record is
// in the file afterwards, whichever order the saves took; also where another process holds
// the folder's lock and the saves go on without it.
TEST_F(ScoresFile, InstancesSavingAtOnceKeepEveryRecord)
{
	struct Win {
		int level;
		int32 seconds;
	};
	const std::vector<Win> wins = {{0, 40}, {1, 70}, {2, 300}, {0, 30}, {1, 90}, {2, 200}};
	struct Case {
		const char* name;
		bool folderLocked;
		int rounds;
	} cases[] = {{"the lock free", false, 10}, {"the folder locked by another process", true, 2}};
	for (const Case& c : cases) {
		int holder = -1;
		if (c.folderLocked) {
			holder = open(fConfig.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
			ASSERT_EQ(flock(holder, LOCK_EX), 0);
		}
		for (int round = 0; round < c.rounds; round++) {
			SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
			write_bytes(File(), k12_85_999);
			int start[2];
			ASSERT_EQ(pipe(start), 0);
			std::vector<pid_t> children;
			for (const Win& win : wins) {
				pid_t child = fork();
				if (child == 0) {
					close(start[1]);
					char go;
					if (read(start[0], &go, 1) != 0)
						_exit(2);
					SettingsFile::Changes changes;
					changes.records[win.level] = win.seconds;
					_exit(SettingsFile::Save(File().c_str(), changes).written ? 0 : 1);
				}
				children.push_back(child);
			}
			close(start[0]);
			close(start[1]); // all of them start now
			for (pid_t child : children) {
				int status = 0;
				ASSERT_EQ(waitpid(child, &status, 0), child);
				EXPECT_TRUE(exited_cleanly(status));
			}
			EXPECT_EQ(read_bytes(File()), file_of(12, 70, 200));
			EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"});
		}
		if (holder >= 0)
			close(holder);
	}
}

TEST(ScoresFormat, TimesAreShownAsTheCountersShowThem)
{
	struct {
		int32 value;
		const char* text;
	} cases[] = {{0, "0"},      {7, "7"},           {999, "999"},    {-1, "0"},
				 {1000, "999"}, {INT32_MAX, "999"}, {INT32_MIN, "0"}};
	for (const auto& c : cases) {
		char text[HighScores::kTimeTextSize];
		HighScores::FormatTime(c.value, text);
		EXPECT_STREQ(text, c.text) << c.value;
	}
}

} // namespace

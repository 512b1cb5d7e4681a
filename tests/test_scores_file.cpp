// Tests of the best-times settings file: loading, its messages, and the atomic save.
#include <HighScores.h>

#include <gtest/gtest.h>

#include "ShellSupport.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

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

	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), c.saved);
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
				 kDefaults},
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
}

TEST_F(ScoresFile, AFifoInPlaceOfTheFileDoesNotBlockTheStart)
{
	ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);

	std::unique_ptr<HighScores> table;
	EXPECT_EQ(Load(table), with_path(kCantOpen, File().string()));
	EXPECT_EQ(Save(table), "");
	EXPECT_EQ(read_bytes(File()), kDefaults);
}

TEST_F(ScoresFile, WithoutASettingsDirectoryNothingIsReadOrWritten)
{
	std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
	unsetenv("XDG_CONFIG_HOME");
	unsetenv("HOME");

	std::unique_ptr<HighScores> table;
	std::string loaded = Load(table);
	std::string saved = Save(table);
	if (!home.empty())
		setenv("HOME", home.c_str(), 1);

	EXPECT_EQ(loaded, "ERROR:  Can't find settings directory\n");
	EXPECT_EQ(saved, "");
	EXPECT_TRUE(entries(fRoot).empty());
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

// A save whose write fails after `limit` bytes (RLIMIT_FSIZE makes write() fail with
// EFBIG), run in a child process so the limit stays there.
struct FailedSave {
	std::string output;
	int status;
};

FailedSave
save_with_file_size_limit(rlim_t limit)
{
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return {"pipe failed", -1};
	pid_t child = fork();
	if (child == 0) {
		close(pipeFds[0]);
		dup2(pipeFds[1], STDOUT_FILENO);
		signal(SIGXFSZ, SIG_IGN);
		HighScores* table = new HighScores();
		table->Clear();
		rlimit rl = {limit, limit};
		setrlimit(RLIMIT_FSIZE, &rl);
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
	return {output, status};
}

TEST_F(ScoresFile, ASaveThatFailsHalfWayLeavesTheOldFileIntact)
{
	for (rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(5), rlim_t(12)}) {
		SCOPED_TRACE("file size limit " + std::to_string(limit));
		write_bytes(File(), k12_85_999);

		FailedSave result = save_with_file_size_limit(limit);
		EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0);
		EXPECT_EQ(result.output, with_path(kCantWrite, File().string()));
		EXPECT_EQ(read_bytes(File()), k12_85_999);
		EXPECT_EQ(entries(fConfig), std::vector<std::string>{"FieldWardenScores"})
			<< "the temporary file must be removed";
	}
}

TEST(ScoresFormat, AnyInt32FitsInFull)
{
	struct {
		int32 value;
		const char* text;
	} cases[] = {{0, "0"},
				 {999, "999"},
				 {-1, "-1"},
				 {1000, "1000"},
				 {INT32_MAX, "2147483647"},
				 {INT32_MIN, "-2147483648"}};
	for (const auto& c : cases) {
		char text[HighScores::kTimeTextSize];
		HighScores::FormatTime(c.value, text);
		EXPECT_STREQ(text, c.text);
	}
}

} // namespace

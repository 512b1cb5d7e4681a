// Tests of the best times written at each change (as the browser build writes them), and of
// the one alert that says when they cannot be kept.
#include <HSWindow.h>
#include <HighScores.h>

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Files.h>
#include <Headless.h>
#include <UserHome.h>

#include <gtest/gtest.h>

#include "ShellSupport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace test = platform::test;
using platform::files::Op;

namespace {

using fwtest::Bytes;
using fwtest::k12_85_999;
using fwtest::kDefaults;
using fwtest::read_bytes;
using fwtest::write_bytes;

const char* const kCannotKeep =
	"The best times cannot be saved here, so they are kept only until the game is closed.";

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

std::vector<BAlert*>
alerts()
{
	std::vector<BAlert*> found;
	for (BWindow* window : test::windows()) {
		if (auto* alert = dynamic_cast<BAlert*>(window))
			found.push_back(alert);
	}
	return found;
}

class ScoresOnChange : public ::testing::Test {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		std::string pattern = (fs::temp_directory_path() / "fw-onchange-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
		setenv("XDG_CONFIG_HOME", fRoot.c_str(), 1);
	}
	void TearDown() override
	{
		for (BAlert* alert : alerts())
			test::close_box(alert);
		if (HSWindow* window = gHSWindow.load())
			test::close_box(window);
		End();
		fs::remove_all(fRoot);
	}

	// A table loaded as the program loads it, writing at each change or only at the end.
	void Load(const Bytes& file, bool onChange)
	{
		if (!file.empty())
			write_bytes(File(), file);
		::testing::internal::CaptureStdout();
		fTable = std::make_unique<HighScores>(HighScores::LoadLater{});
		fTable->SetSavesOnChange(onChange);
		fTable->Load();
		::testing::internal::GetCapturedStdout();
	}
	// The table's save at the program's end; what it printed.
	std::string End()
	{
		::testing::internal::CaptureStdout();
		fTable.reset();
		return ::testing::internal::GetCapturedStdout();
	}
	fs::path File() const { return fRoot / "FieldWardenScores"; }

	fs::path fRoot;
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	std::unique_ptr<HighScores> fTable;
};

// Each change in turn, with what the file holds after it when the table writes at each
// change and when it writes only at the end; then the end itself.
TEST_F(ScoresOnChange, EveryChangeReachesTheFileAtOnceAndTheEndWritesTheSame)
{
	struct Step {
		const char* what;
		std::function<void(HighScores&)> change;
		Bytes onChange;
	} steps[] = {
		{"a record", [](HighScores& t) { t.RecordTime(1, 10); }, file_of(10, 85, 999)},
		{"a custom board", [](HighScores& t) { t.RecordTime(4, 1); }, file_of(10, 85, 999)},
		{"a time equal to the best", [](HighScores& t) { t.RecordTime(2, 85); },
		 file_of(10, 85, 999)},
		{"a clear", [](HighScores& t) { t.Clear(); }, kDefaults},
		{"a record after the clear", [](HighScores& t) { t.RecordTime(3, 300); },
		 file_of(999, 999, 300)},
	};
	for (bool onChange : {true, false}) {
		SCOPED_TRACE(onChange ? "written at each change" : "written at the end");
		Load(k12_85_999, onChange);
		for (const Step& step : steps) {
			SCOPED_TRACE(step.what);
			::testing::internal::CaptureStdout();
			step.change(*fTable);
			EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
			EXPECT_EQ(read_bytes(File()), onChange ? step.onChange : k12_85_999);
		}
		test::settle();
		EXPECT_TRUE(alerts().empty()) << "the times were kept: nothing to say";
		if (HSWindow* window = gHSWindow.load())
			test::close_box(window);
		EXPECT_EQ(End(), "");
		EXPECT_EQ(read_bytes(File()), file_of(999, 999, 300));
		EXPECT_EQ(fwtest::count_windows(""), 0);
	}
}

// Storage refused from the start (a private window), full or failing on a write, or no
// settings folder at all: the game keeps the times while it runs, and says so once.
TEST_F(ScoresOnChange, TimesThatCannotBeKeptAreSaidOnceAndStayForTheRun)
{
	struct Case {
		const char* what;
		std::optional<Op> failsAtLoad; // refused when the store is opened
		std::optional<Op> failsLater;  // refused at each write
		int error;
		bool noFolder = false;
	} cases[] = {
		{"storage refused", Op::Persist, std::nullopt, EACCES},
		{"storage full", std::nullopt, Op::Persist, ENOSPC},
		{"the disk refuses the write", std::nullopt, Op::Write, EIO},
		{"no settings folder", std::nullopt, std::nullopt, 0, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A folder of its own: a store refused stays refused for the run.
		fs::path config = fRoot / c.what;
		fs::create_directory(config);
		setenv("XDG_CONFIG_HOME", config.c_str(), 1);
		std::optional<std::string> home;
		if (const char* value = getenv("HOME"))
			home = value;
		if (c.noFolder) {
			unsetenv("XDG_CONFIG_HOME");
			unsetenv("HOME");
			platform::storage::set_password_home([] { return std::string(); });
		}
		std::optional<Op> failing = c.failsAtLoad;
		platform::files::ScopedFaults faults(
			[&](Op op, const std::string&) { return failing && op == *failing ? c.error : 0; });
		write_bytes(config / "FieldWardenScores", k12_85_999);
		Load({}, true);
		failing = c.failsLater ? c.failsLater : c.failsAtLoad;

		::testing::internal::CaptureStdout();
		fTable->RecordTime(1, 10);
		std::string printed = ::testing::internal::GetCapturedStdout();
		if (!c.noFolder) {
			EXPECT_NE(printed.find("ERROR:  Can't write settings file"), std::string::npos)
				<< printed;
		}
		test::settle();
		std::vector<BAlert*> shown = alerts();
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_STREQ(shown[0]->Text(), kCannotKeep);
		EXPECT_EQ(test::windows().back(), shown[0]) << "shown after the best-times window";
		ASSERT_TRUE(shown[0]->Lock());
		BButton* okay = shown[0]->ButtonAt(0);
		BPoint inside = okay->ConvertToWindow(okay->Bounds()).LeftTop() + BPoint(5, 5);
		shown[0]->Unlock();
		test::click(shown[0], inside);
		EXPECT_TRUE(alerts().empty()) << "Okay closes the alert";

		::testing::internal::CaptureStdout();
		fTable->RecordTime(2, 20);
		fTable->Clear();
		fTable->RecordTime(3, 30);
		::testing::internal::GetCapturedStdout();
		test::settle();
		EXPECT_TRUE(alerts().empty()) << "said once only";
		EXPECT_EQ(fTable->BestTime(1), 999);
		EXPECT_EQ(fTable->BestTime(3), 30) << "the table keeps the times while the game runs";

		if (HSWindow* window = gHSWindow.load())
			test::close_box(window);
		End();
		if (c.noFolder) {
			platform::storage::set_password_home(nullptr);
			if (home)
				setenv("HOME", home->c_str(), 1);
		} else if (c.failsLater == Op::Write) {
			EXPECT_EQ(read_bytes(config / "FieldWardenScores"), k12_85_999)
				<< "a failed write leaves the file whole";
		}
	}
}

} // namespace

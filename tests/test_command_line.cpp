// Tests of the command line: help, version, the display scale and the answer to bad options.
#include <CommandLine.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
	bool exits;
	// Parse() seeds this with -1, so a 0 here was stored by HandleCommandLine() itself.
	int status;
	std::string out;
	std::string err;
	std::string scale; // FIELDWARDEN_SCALE afterwards, "" when unset
};

// Calls HandleCommandLine() in this process with the program name put before args. The list is
// taken by value because argv points into its strings, which have to be writable and stay in place
// until the call returns.
Outcome
Parse(std::vector<std::string> args)
{
	// A scale left by the caller's shell or an earlier case would otherwise be read back below as
	// if this call had set it.
	unsetenv("FIELDWARDEN_SCALE");
	// Must come before the pointers are taken: an insertion moves the strings and would leave argv
	// dangling.
	args.insert(args.begin(), "fieldwarden");
	std::vector<char*> argv;
	for (std::string& arg : args)
		argv.push_back(arg.data());
	// The terminating null isn't counted: {"--scale", "2"} gives a count of 3 and four pointers.
	argv.push_back(nullptr);

	Outcome outcome{};
	outcome.status = -1;
	// GoogleTest allows one capture per stream at a time, so both have to be ended before the next
	// Parse().
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	outcome.exits = HandleCommandLine(int(args.size()), argv.data(), &outcome.status);
	outcome.out = testing::internal::GetCapturedStdout();
	outcome.err = testing::internal::GetCapturedStderr();
	const char* scale = getenv("FIELDWARDEN_SCALE");
	// A std::string can't be made from null, so an unset variable becomes "", the same as one set
	// to nothing.
	outcome.scale = scale != nullptr ? scale : "";
	return outcome;
}

// The brackets keep empty arguments and blanks visible in a failure message: {"--scale", " 2"}
// becomes [--scale][ 2].
std::string
Show(const std::vector<std::string>& args)
{
	std::string text;
	for (const std::string& arg : args)
		text += "[" + arg + "]";
	return text;
}

TEST(CommandLine, NoOptionsGoOnQuietly)
{
	Outcome o = Parse({});
	EXPECT_FALSE(o.exits);
	EXPECT_EQ(o.out, "");
	EXPECT_EQ(o.err, "");
	EXPECT_EQ(o.scale, "");
}

TEST(CommandLine, HelpPrintsUsageAndOptionsOnStdout)
{
	Outcome o = Parse({"--help"});
	EXPECT_TRUE(o.exits);
	EXPECT_EQ(o.status, 0);
	EXPECT_EQ(o.err, "");
	// With position 0, rfind() can match only at the very start of the text.
	EXPECT_EQ(o.out.rfind("usage: fieldwarden", 0), 0u) << o.out;
	for (const char* option : {"--scale N", "--help", "--version"})
		EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionPrintsOneLineOnStdout)
{
	Outcome o = Parse({"--version"});
	EXPECT_TRUE(o.exits);
	EXPECT_EQ(o.status, 0);
	EXPECT_EQ(o.err, "");
	// regex_match() has to cover the whole output, so a second line or a missing newline fails
	// too.
	EXPECT_TRUE(std::regex_match(o.out, std::regex("fieldwarden [0-9]+\\.[0-9]+\\.[0-9]+\n")))
		<< o.out;
}

TEST(CommandLine, ScaleSetsTheDisplayScaleAndGoesOn)
{
	// In the last case the option comes twice, and the later 3 has to replace the 1.
	struct Case {
		std::vector<std::string> args;
		const char* scale;
	} cases[] = {
		{{"--scale", "1"}, "1"},
		{{"--scale", "2"}, "2"},
		{{"--scale=3"}, "3"},
		{{"--scale", "1", "--scale=3"}, "3"},
	};
	for (const Case& c : cases) {
		Outcome o = Parse(c.args);
		EXPECT_FALSE(o.exits) << Show(c.args);
		EXPECT_EQ(o.scale, c.scale) << Show(c.args);
		EXPECT_EQ(o.out + o.err, "") << Show(c.args);
	}
}

TEST(CommandLine, HelpAndVersionWinOverAScaleBeforeThem)
{
	EXPECT_EQ(Parse({"--scale", "2", "--help"}).status, 0);
	Outcome o = Parse({"--scale=2", "--version"});
	EXPECT_TRUE(o.exits);
	EXPECT_EQ(o.status, 0);
	EXPECT_EQ(o.out.rfind("fieldwarden ", 0), 0u);
}

TEST(CommandLine, BadOptionsAnswerWithOneUsageLineNamingTheArgument)
{
	// The text in named includes the quotes of the message. A bad value is named alone ("4"), a
	// missing one by its option ("--scale"), and control characters appear as ?, which keeps the
	// message on one line.
	struct Case {
		std::vector<std::string> args;
		const char* named;
	} cases[] = {
		{{"--bogus"}, "\"--bogus\""},
		{{"-h"}, "\"-h\""},
		{{"--help=yes"}, "\"--help=yes\""},
		{{"--Scale=2"}, "\"--Scale=2\""},
		{{"board.txt"}, "\"board.txt\""},
		{{""}, "\"\""},
		{{"--scale"}, "\"--scale\""},
		{{"--scale", "0"}, "\"0\""},
		{{"--scale", "4"}, "\"4\""},
		{{"--scale", "-1"}, "\"-1\""},
		{{"--scale", "2x"}, "\"2x\""},
		{{"--scale", "02"}, "\"02\""},
		{{"--scale", " 2"}, "\" 2\""},
		{{"--scale="}, "\"\""},
		{{"--scale=1.5"}, "\"1.5\""},
		{{"--scale", "2", "--nope"}, "\"--nope\""},
		{{"--bad\noption\r"}, "\"--bad?option?\""},
	};
	for (const Case& c : cases) {
		Outcome o = Parse(c.args);
		EXPECT_TRUE(o.exits) << Show(c.args);
		EXPECT_EQ(o.status, 2) << Show(c.args);
		EXPECT_EQ(o.out, "") << Show(c.args);
		ASSERT_FALSE(o.err.empty()) << Show(c.args);
		// The first newline has to be the last character, which makes the message exactly one
		// line.
		EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << Show(c.args) << o.err;
		EXPECT_NE(o.err.find("usage: fieldwarden"), std::string::npos) << o.err;
		EXPECT_NE(o.err.find(c.named), std::string::npos) << c.named << " in " << o.err;
	}
}

TEST(CommandLine, ABadScaleLeavesTheSettingAlone)
{
	EXPECT_EQ(Parse({"--scale", "4"}).scale, "");
	EXPECT_EQ(Parse({"--scale=0"}).scale, "");
}

// Help and version whose standard output cannot take them (a full disk, a closed output)
// exit with an error said on standard error, never a silent success. In a child process:
// the test's own output stays whole.
TEST(CommandLine, AnOutputThatFailsIsAnError)
{
	struct Case {
		const char* option;
		bool closed; // else /dev/full
	} cases[] = {{"--help", false}, {"--version", false}, {"--help", true}, {"--version", true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.option) + (c.closed ? " >&-" : " >/dev/full"));
		int errors[2];
		ASSERT_EQ(pipe(errors), 0);
		pid_t child = fork();
		// The child leaves by _exit() on each path: returning would run the remaining tests a
		// second time, and exit() would flush its copy of the parent's buffered output. The codes
		// 90 (set-up failed) and 91 (no exit asked for) can't be mistaken for the expected 1.
		if (child == 0) {
			dup2(errors[1], STDERR_FILENO);
			if (c.closed) {
				close(STDOUT_FILENO);
			} else {
				int full = open("/dev/full", O_WRONLY);
				if (full < 0 || dup2(full, STDOUT_FILENO) < 0)
					_exit(90);
			}
			std::string option = c.option;
			char* argv[] = {const_cast<char*>("fieldwarden"), option.data(), nullptr};
			int status = -1;
			bool exits = HandleCommandLine(2, argv, &status);
			_exit(exits ? status : 91);
		}
		// read() reports the end only when no write end is open, so the loop below would never
		// finish if the parent kept its own.
		close(errors[1]);
		std::string err;
		char buffer[256];
		ssize_t n;
		// Emptied before waitpid(), so a child can't block on a full pipe while the parent waits
		// for it.
		while ((n = read(errors[0], buffer, sizeof(buffer))) > 0)
			err.append(buffer, size_t(n));
		close(errors[0]);
		int status = 0;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		ASSERT_TRUE(WIFEXITED(status));
		// Failed output gives 1, as against 2 for a bad option.
		EXPECT_EQ(WEXITSTATUS(status), 1);
		EXPECT_EQ(err.rfind("fieldwarden: can't write to standard output: ", 0), 0u) << err;
		EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
	}
}

} // namespace

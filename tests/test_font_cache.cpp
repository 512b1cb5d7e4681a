// The faces' choice kept between runs: taken back only while every file, folder and variable
// it was made from is as it was, and never from a file that is not whole and well formed.
#include "../platform/backend/font/FontCache.h"
#include "Environment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::text::FontChoice;
using platform::text::load_font_choice;
using platform::text::save_font_choice;

namespace {

void
write(const fs::path& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

std::string
read(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets a path's modification time to `seconds` after the epoch.
void
set_mtime(const fs::path& path, time_t seconds)
{
	timespec times[2] = {{seconds, 0}, {seconds, 0}};
	ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A configuration (a file, a folder of included files, a place for a user's file that is
// not there) and the two faces, all in a folder of the test's own.
class FontCache : public ::testing::Test {
public:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "fw-font-cache-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
		fs::create_directories(fRoot / "conf.d");
		fs::create_directories(fRoot / "fonts");
		write(fRoot / "fonts.conf", "<fontconfig/>\n");
		write(fRoot / "conf.d" / "10-a.conf", "<fontconfig/>\n");
		write(fRoot / "fonts" / "Plain.ttf", "plain");
		write(fRoot / "fonts" / "Bold.ttf", "bold");
		// Times in the past, so that a change made by a case always shows.
		for (const char* path : {"fonts.conf", "conf.d/10-a.conf", "conf.d", "fonts/Plain.ttf",
								 "fonts/Bold.ttf", "fonts"})
			set_mtime(fRoot / path, 1000000000);
		fChoice = {(fRoot / "fonts" / "Plain.ttf").string(),
				   (fRoot / "fonts" / "Bold.ttf").string(), false};
		fInputs = {(fRoot / "fonts.conf").string(),
				   (fRoot / "conf.d").string(),
				   (fRoot / "conf.d" / "10-a.conf").string(),
				   (fRoot / "user.conf").string(),
				   (fRoot / "fonts").string(),
				   fChoice.plain,
				   fChoice.bold};
		fCache = (fRoot / "fonts.cache").string();
		fEnvironment.Set("FONTCONFIG_FILE", std::nullopt);
		fEnvironment.Set("LANG", "C.UTF-8");
	}
	void TearDown() override { fs::remove_all(fRoot); }

	bool Load(FontChoice* choice = nullptr)
	{
		FontChoice loaded;
		bool ok = load_font_choice(fCache, &loaded);
		if (choice != nullptr)
			*choice = loaded;
		return ok;
	}

	fs::path fRoot;
	FontChoice fChoice;
	std::vector<std::string> fInputs;
	std::string fCache;
	Environment fEnvironment;
};

TEST_F(FontCache, UnchangedInputsGiveBackTheChoice)
{
	for (bool synth : {false, true}) {
		FontChoice saved = fChoice;
		if (synth)
			saved = {fChoice.plain, fChoice.plain, true};
		ASSERT_TRUE(save_font_choice(fCache, saved, fInputs));
		FontChoice loaded;
		ASSERT_TRUE(Load(&loaded)) << read(fCache);
		EXPECT_EQ(loaded.plain, saved.plain);
		EXPECT_EQ(loaded.bold, saved.bold);
		EXPECT_EQ(loaded.synthBold, synth);
		// Taken back again and again: loading changes nothing.
		EXPECT_TRUE(Load());
	}
	// The save replaced the file whole, and left no temporary file beside it.
	size_t entries = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fRoot))
		entries++;
	EXPECT_EQ(entries, 4u); // fonts.conf, conf.d, fonts and the cache
}

TEST_F(FontCache, AnyChangeToWhatTheChoiceWasMadeFromIsSeen)
{
	struct Case {
		const char* name;
		std::function<void(FontCache&)> change;
	};
	const Case cases[] = {
		{"a configuration file rewritten",
		 [](FontCache& t) {
			 write(t.fRoot / "fonts.conf", "<fontconfig><dir>/x</dir></fontconfig>");
		 }},
		{"a configuration file touched, its size the same",
		 [](FontCache& t) { set_mtime(t.fRoot / "fonts.conf", 1000000001); }},
		{"a file added to a folder of included files",
		 [](FontCache& t) { write(t.fRoot / "conf.d" / "99-new.conf", "<fontconfig/>"); }},
		{"a user's configuration made where there was none",
		 [](FontCache& t) { write(t.fRoot / "user.conf", "<fontconfig/>"); }},
		{"a configuration file removed",
		 [](FontCache& t) { fs::remove(t.fRoot / "conf.d" / "10-a.conf"); }},
		{"a font added to a font folder",
		 [](FontCache& t) { write(t.fRoot / "fonts" / "Other.ttf", "other"); }},
		{"the bold face removed", [](FontCache& t) { fs::remove(t.fChoice.bold); }},
		{"the plain face replaced by another file",
		 [](FontCache& t) {
			 fs::remove(t.fChoice.plain);
			 write(t.fChoice.plain, "plain");
			 set_mtime(t.fChoice.plain, 1000000000);
		 }},
		{"FONTCONFIG_FILE set", [](FontCache& t) { t.fEnvironment.Set("FONTCONFIG_FILE", "/x"); }},
		{"another language", [](FontCache& t) { t.fEnvironment.Set("LANG", "de_DE.UTF-8"); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		ASSERT_TRUE(save_font_choice(fCache, fChoice, fInputs));
		ASSERT_TRUE(Load());
		c.change(*this);
		EXPECT_FALSE(Load());
	}
}

TEST_F(FontCache, AFileNotWholeOrNotOursIsNeverTaken)
{
	ASSERT_TRUE(save_font_choice(fCache, fChoice, fInputs));
	const std::string good = read(fCache);
	auto replace = [&](const std::string& from, const std::string& to) {
		std::string text = good;
		size_t at = text.find(from);
		EXPECT_NE(at, std::string::npos) << from;
		return at == std::string::npos ? text : text.replace(at, from.size(), to);
	};
	auto without_line = [&](const std::string& start) {
		size_t at = good.find("\n" + start);
		EXPECT_NE(at, std::string::npos) << start;
		return good.substr(0, at + 1) + good.substr(good.find('\n', at + 1) + 1);
	};
	struct Case {
		const char* name;
		std::string text;
	};
	const Case cases[] = {
		{"empty", ""},
		{"the header alone", "fieldwarden-fonts 1\n"},
		{"another format", replace("fieldwarden-fonts 1", "fieldwarden-fonts 2")},
		{"cut in its last line", good.substr(0, good.size() - 3)},
		{"cut after its first half", good.substr(0, good.size() / 2)},
		{"another fontconfig", replace("version ", "version 1")},
		{"no synth line", without_line("synth ")},
		{"no plain face", without_line("plain ")},
		{"a variable left out", without_line("env LANG")},
		{"a variable it does not steer", good + "env PATH\n"},
		{"a line it does not know", good + "colour red\n"},
		{"a file line without its fields", good + "file /etc/fonts\n"},
		{"a path to nothing named as there", good + "file 1.000000000 1 1 /nonexistent/x\n"},
		{"binary", std::string("\0\1\2\n\377\n", 6)},
		{"2 MB of lines", good + std::string(2 << 20, '\n')},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		write(fCache, c.text);
		EXPECT_FALSE(Load());
	}
	// Not a regular file of its own: a folder, or a link even to a good file.
	fs::remove(fCache);
	fs::create_directory(fCache);
	EXPECT_FALSE(Load());
	fs::remove(fCache);
	write(fRoot / "elsewhere", good);
	fs::create_symlink(fRoot / "elsewhere", fCache);
	EXPECT_FALSE(Load());
}

TEST_F(FontCache, APathWithALineBreakIsNotKept)
{
	fInputs.push_back((fRoot / "odd\nname").string());
	EXPECT_FALSE(save_font_choice(fCache, fChoice, fInputs));
	EXPECT_FALSE(fs::exists(fCache));
	FontChoice odd = fChoice;
	odd.plain += "\nfile";
	fInputs.pop_back();
	EXPECT_FALSE(save_font_choice(fCache, odd, fInputs));
	// No temporary file either.
	size_t entries = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fRoot))
		entries++;
	EXPECT_EQ(entries, 3u);
}

} // namespace

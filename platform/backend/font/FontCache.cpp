// The cache file is text, one fact a line:
//   fieldwarden-fonts 1
//   version <fontconfig's FcGetVersion()>
//   env <NAME>=<value> | env <NAME>          (unset)
//   plain <path> / bold <path> / synth <0|1>
//   file <seconds>.<nanoseconds> <size> <inode> <path> | absent <path>
// Paths come last on their line, so they may hold spaces; a path with a line break is never
// written.
#include "FontCache.h"

#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::text {
namespace {

constexpr const char* kHeader = "fieldwarden-fonts 1";
constexpr size_t kMaxFile = 1 << 20;

// What fontconfig reads to find its configuration, the user's and the fonts, and how it
// orders fonts by language.
constexpr const char* kVariables[] = {"FONTCONFIG_FILE",
									  "FONTCONFIG_PATH",
									  "FONTCONFIG_SYSROOT",
									  "HOME",
									  "XDG_CONFIG_HOME",
									  "XDG_DATA_HOME",
									  "XDG_DATA_DIRS",
									  "FC_LANG",
									  "LC_ALL",
									  "LC_CTYPE",
									  "LANG"};

std::string
state_of(const std::string& path)
{
	struct stat st;
	if (stat(path.c_str(), &st) != 0)
		return "absent " + path;
	char head[96];
	snprintf(head, sizeof head, "file %" PRId64 ".%09ld %" PRId64 " %" PRIu64 " ",
			 int64_t(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec), int64_t(st.st_size),
			 uint64_t(st.st_ino));
	return head + path;
}

std::string
variable_line(const char* name)
{
	const char* value = getenv(name);
	return value != nullptr ? std::string("env ") + name + "=" + value : std::string("env ") + name;
}

void
add_list(FcStrList* list, std::set<std::string>* paths, bool withFolders)
{
	if (list == nullptr)
		return;
	while (FcChar8* item = FcStrListNext(list)) {
		std::string path = reinterpret_cast<const char*>(item);
		paths->insert(path);
		// A file added to or removed from a folder of included files changes the folder.
		size_t slash = path.rfind('/');
		if (withFolders && slash != std::string::npos && slash > 0)
			paths->insert(path.substr(0, slash));
	}
	FcStrListDone(list);
}

bool
read_all(const std::string& file, std::string* text)
{
	int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0)
		return false;
	struct stat st;
	bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxFile;
	char buffer[8192];
	while (ok) {
		ssize_t n = read(fd, buffer, sizeof buffer);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0) {
			ok = n == 0;
			break;
		}
		text->append(buffer, size_t(n));
		ok = text->size() <= kMaxFile;
	}
	close(fd);
	return ok;
}

} // namespace

std::vector<std::string>
fontconfig_inputs(const FontChoice& choice)
{
	std::set<std::string> paths;
	add_list(FcConfigGetConfigFiles(nullptr), &paths, true);
	add_list(FcConfigGetConfigDirs(nullptr), &paths, false);
	add_list(FcConfigGetFontDirs(nullptr), &paths, false);
	// A user's configuration that does not exist yet is in no list above; where it would be.
	std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
	const char* xdg = getenv("XDG_CONFIG_HOME");
	std::string config = xdg != nullptr && xdg[0] == '/' ? std::string(xdg)
						 : home.empty()                  ? std::string()
														 : home + "/.config";
	if (!config.empty()) {
		paths.insert(config + "/fontconfig");
		paths.insert(config + "/fontconfig/fonts.conf");
		paths.insert(config + "/fontconfig/conf.d");
	}
	if (!home.empty()) {
		paths.insert(home + "/.fonts.conf");
		paths.insert(home + "/.fonts.conf.d");
	}
	paths.insert(choice.plain);
	paths.insert(choice.bold);
	return {paths.begin(), paths.end()};
}

bool
save_font_choice(const std::string& file, const FontChoice& choice,
				 const std::vector<std::string>& inputs)
{
	if (choice.plain.empty())
		return false;
	std::string text;
	// A line break inside a value would make another line of it: such a choice is not kept.
	auto add = [&text](const std::string& line) {
		if (line.find('\n') != std::string::npos)
			return false;
		text += line + "\n";
		return true;
	};
	bool ok = add(kHeader) && add("version " + std::to_string(FcGetVersion()));
	for (const char* name : kVariables)
		ok = ok && add(variable_line(name));
	ok = ok && add("plain " + choice.plain) && add("bold " + choice.bold) &&
		 add(choice.synthBold ? "synth 1" : "synth 0");
	for (const std::string& path : inputs)
		ok = ok && (path.empty() || add(state_of(path)));
	if (!ok)
		return false;

	std::string temp = file + ".XXXXXX";
	int fd = mkostemp(temp.data(), O_CLOEXEC);
	if (fd < 0)
		return false;
	size_t done = 0;
	while (done < text.size()) {
		ssize_t n = write(fd, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += size_t(n);
	}
	ok = close(fd) == 0 && done == text.size();
	if (ok && rename(temp.c_str(), file.c_str()) == 0)
		return true;
	unlink(temp.c_str());
	return false;
}

bool
load_font_choice(const std::string& file, FontChoice* choice)
{
	std::string text;
	if (!read_all(file, &text) || text.empty() || text.back() != '\n')
		return false;
	FontChoice found;
	bool header = false, version = false, plain = false, bold = false, synth = false;
	size_t variables = 0;
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		std::string line = text.substr(start, end - start);
		start = end + 1;
		if (!header) {
			if (line != kHeader)
				return false;
			header = true;
		} else if (line.rfind("version ", 0) == 0) {
			if (line != "version " + std::to_string(FcGetVersion()))
				return false;
			version = true;
		} else if (line.rfind("env ", 0) == 0) {
			size_t equals = line.find('=');
			std::string name =
				line.substr(4, equals == std::string::npos ? std::string::npos : equals - 4);
			bool known = false;
			for (const char* variable : kVariables)
				known = known || name == variable;
			if (!known || line != variable_line(name.c_str()))
				return false;
			variables++;
		} else if (line.rfind("plain ", 0) == 0) {
			found.plain = line.substr(6);
			plain = true;
		} else if (line.rfind("bold ", 0) == 0) {
			found.bold = line.substr(5);
			bold = true;
		} else if (line == "synth 0" || line == "synth 1") {
			found.synthBold = line == "synth 1";
			synth = true;
		} else if (line.rfind("file ", 0) == 0 || line.rfind("absent ", 0) == 0) {
			// The path follows the state's fields; its state now must read the same.
			size_t at = 0;
			for (int field = 0; field < (line[0] == 'f' ? 4 : 1); field++) {
				at = line.find(' ', at);
				if (at == std::string::npos)
					return false;
				at++;
			}
			if (at >= line.size() || state_of(line.substr(at)) != line)
				return false;
		} else {
			return false;
		}
	}
	if (!header || !version || !plain || !bold || !synth || variables != std::size(kVariables) ||
		found.plain.empty() || found.bold.empty() || access(found.plain.c_str(), R_OK) != 0 ||
		access(found.bold.c_str(), R_OK) != 0)
		return false;
	*choice = found;
	return true;
}

} // namespace platform::text

// HighScores: loading, saving and updating the best times of the three standard levels.
#include "HighScores.h"

#include "HSWindow.h"

#include <FindDirectory.h>
#include <StringView.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kFileName = "FieldWardenScores";
// "No time recorded". It is also the highest value of the time counter, so a game that
// ends at 999 seconds cannot beat it.
const int32 kNoTime = 999;
const int kFormatVersion = 1;
// The version byte and three little-endian int32 values, without padding.
const size_t kFileSize = 13;

void
encode_int32(int32 value, uint8* bytes)
{
	uint32 bits = uint32(value);
	for (int i = 0; i < 4; i++)
		bytes[i] = uint8(bits >> (8 * i));
}

int32
decode_int32(const uint8* bytes)
{
	uint32 bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= uint32(bytes[i]) << (8 * i);
	return int32(bits);
}

// Opens only a regular file: a directory or a device in the file's place counts as a file
// that cannot be opened, and a FIFO does not block the start.
FILE*
open_for_reading(const char* path)
{
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return nullptr;
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		close(fd);
		return nullptr;
	}
	FILE* file = fdopen(fd, "rb");
	if (file == nullptr)
		close(fd);
	return file;
}

void
sync_directory(const std::string& directory)
{
	int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

// Writes a temporary file beside `path` and renames it over the old one only once every
// byte is on disk: a crash, a full disk or a failed write leaves the old file as it was.
bool
replace_file(const char* path, const uint8* data, size_t size)
{
	std::filesystem::path target(path);
	std::string directory = target.parent_path().string();
	std::error_code error;
	std::filesystem::create_directories(target.parent_path(), error);
	if (error)
		return false;

	std::string temporary = std::string(path) + ".XXXXXX";
	int fd = mkstemp(temporary.data());
	if (fd < 0)
		return false;
	FILE* file = fdopen(fd, "wb");
	if (file == nullptr) {
		close(fd);
		unlink(temporary.c_str());
		return false;
	}
	bool written =
		fwrite(data, 1, size, file) == size && fflush(file) == 0 && fsync(fileno(file)) == 0;
	written = fclose(file) == 0 && written;
	if (!written || rename(temporary.c_str(), path) != 0) {
		unlink(temporary.c_str());
		return false;
	}
	sync_directory(directory);
	return true;
}

// Changes the open best-times window's texts under its lock. The window may be closing on
// its own thread: then its lock fails, or it no longer is the open one, and nothing changes.
template <typename Update>
void
update_open_window(Update update)
{
	HSWindow* window = gHSWindow.load();
	if (window == nullptr || !window->Lock())
		return;
	if (gHSWindow.load() == window)
		update();
	window->Unlock();
}

} // namespace

HighScores::HighScores()
	: fBeginner(kNoTime), fIntermediate(kNoTime), fExpert(kNoTime), fBeginnerView(nullptr),
	  fIntermediateView(nullptr), fExpertView(nullptr), fKeepsFile(true)
{
	_Load();
}

HighScores::HighScores(NoFile)
	: fBeginner(kNoTime), fIntermediate(kNoTime), fExpert(kNoTime), fBeginnerView(nullptr),
	  fIntermediateView(nullptr), fExpertView(nullptr), fKeepsFile(false)
{
}

HighScores::~HighScores()
{
	_Save();
}

void
HighScores::_Load()
{
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &fPath, false) != B_OK) {
		fPath.Unset();
		printf("ERROR:  Can't find settings directory\n");
		fflush(stdout);
		return;
	}
	fPath.Append(kFileName);

	FILE* file = open_for_reading(fPath.Path());
	if (file == nullptr) {
		printf("ERROR:  Can't open settings file \"%s\"\n", fPath.Path());
		fflush(stdout);
		return;
	}
	if (fgetc(file) != kFormatVersion) {
		printf("ERROR:  Scores file is not readable.\n");
		fflush(stdout);
		fclose(file);
		return;
	}
	// Bytes after the thirteenth are never read. A value cut short keeps its default.
	for (int32* value : {&fBeginner, &fIntermediate, &fExpert}) {
		uint8 bytes[4];
		if (fread(bytes, sizeof(bytes), 1, file) != 1) {
			printf("Error reading scores file.\n");
			fflush(stdout);
			break;
		}
		*value = decode_int32(bytes);
	}
	fclose(file);
}

void
HighScores::_Save()
{
	// Without a settings directory there is nothing to write to; the load said so.
	if (!fKeepsFile || fPath.Path() == nullptr)
		return;
	uint8 data[kFileSize];
	data[0] = kFormatVersion;
	encode_int32(fBeginner, data + 1);
	encode_int32(fIntermediate, data + 5);
	encode_int32(fExpert, data + 9);
	if (!replace_file(fPath.Path(), data, sizeof(data))) {
		printf("ERROR:  Can't write settings file \"%s\"\n", fPath.Path());
		fflush(stdout);
	}
	fPath.Unset();
}

int32*
HighScores::_BestOf(int32 level)
{
	switch (level) {
	case 1:
		return &fBeginner;
	case 2:
		return &fIntermediate;
	case 3:
		return &fExpert;
	default:
		return nullptr;
	}
}

BStringView*
HighScores::_ViewOf(int32 level) const
{
	switch (level) {
	case 1:
		return fBeginnerView;
	case 2:
		return fIntermediateView;
	case 3:
		return fExpertView;
	default:
		return nullptr;
	}
}

int32
HighScores::BestTime(int32 level) const
{
	int32* best = const_cast<HighScores*>(this)->_BestOf(level);
	return best != nullptr ? *best : kNoTime;
}

void
HighScores::FormatTime(int32 seconds, char (&text)[kTimeTextSize])
{
	snprintf(text, sizeof(text), "%d", int(seconds));
}

void
HighScores::RecordTime(int32 level, int32 seconds)
{
	// A custom board never sets a best time.
	int32* best = _BestOf(level);
	if (best == nullptr || !(seconds < *best))
		return;
	*best = seconds;

	if (gHSWindow.load() == nullptr) {
		ShowWindow();
		return;
	}
	char text[kTimeTextSize];
	FormatTime(seconds, text);
	BStringView* view = _ViewOf(level);
	update_open_window([&] { view->SetText(text); });
}

void
HighScores::Clear()
{
	fExpert = kNoTime;
	fIntermediate = kNoTime;
	fBeginner = kNoTime;

	char text[kTimeTextSize];
	FormatTime(kNoTime, text);
	update_open_window([&] {
		fBeginnerView->SetText(text);
		fIntermediateView->SetText(text);
		fExpertView->SetText(text);
	});
}

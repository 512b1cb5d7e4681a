// Fuzzes the best-times file: any bytes load without harm, give the values the format says,
// and save back as a whole 13-byte version-1 file.
#include <HighScores.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string gDirectory;
std::string gFile;
std::string gKept;

void
remove_directory()
{
	unlink(gFile.c_str());
	unlink(gKept.c_str());
	rmdir(gDirectory.c_str());
}

void
check(bool condition, const char* what)
{
	if (!condition) {
		fprintf(stderr, "fuzz_scores: %s\n", what);
		abort();
	}
}

int32
little_endian(const uint8_t* bytes)
{
	return int32(uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 |
				 uint32(bytes[3]) << 24);
}

} // namespace

extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	// Every save syncs its file: in memory that costs nothing.
	std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
	pattern += "/fw-fuzz-scores-XXXXXX";
	check(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
	setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
	gDirectory = pattern;
	gFile = pattern + "/FieldWardenScores";
	gKept = gFile + ".unreadable";
	atexit(remove_directory);
	return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FILE* file = fopen(gFile.c_str(), "wb");
	check(file != nullptr, "cannot write the input file");
	check(fwrite(data, 1, size, file) == size && fclose(file) == 0, "short input file");

	int32 expected[3] = {999, 999, 999};
	if (size >= 1 && data[0] == 1) {
		for (size_t i = 0; i < 3 && 1 + 4 * (i + 1) <= size; i++)
			expected[i] = little_endian(data + 1 + 4 * i);
	}

	{
		HighScores table;
		for (int32 level = 1; level <= 3; level++)
			check(table.BestTime(level) == expected[level - 1], "loaded value differs");
		char text[HighScores::kTimeTextSize];
		HighScores::FormatTime(table.BestTime(1), text);
	}

	// A file of another kind is kept beside the new one, byte for byte.
	bool foreign = size >= 1 && data[0] != 1;
	file = fopen(gKept.c_str(), "rb");
	check((file != nullptr) == foreign, "an unreadable file was not kept, or a readable one was");
	if (file != nullptr) {
		std::string kept;
		char buffer[4096];
		size_t n;
		while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
			kept.append(buffer, n);
		fclose(file);
		check(kept == std::string(reinterpret_cast<const char*>(data), size), "kept file differs");
		unlink(gKept.c_str());
	}

	uint8_t saved[32];
	file = fopen(gFile.c_str(), "rb");
	check(file != nullptr, "saved file missing");
	size_t length = fread(saved, 1, sizeof(saved), file);
	fclose(file);
	check(length == 13 && saved[0] == 1, "saved file is not 13 bytes of version 1");
	for (int i = 0; i < 3; i++)
		check(little_endian(saved + 1 + 4 * i) == expected[i], "saved value differs");
	return 0;
}

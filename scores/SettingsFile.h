// SettingsFile: the best-times file on disk: reading its 13 bytes, and a save that loses no
// time, link or mode.
#pragma once

#include <SupportDefs.h>

class SettingsFile {
public:
	// The three standard levels, in the file's order: Beginner, Intermediate, Expert.
	static constexpr int kLevels = 3;
	using Times = int32[kLevels];

	enum read_status {
		READ_WHOLE,       // all three values
		READ_CUT_SHORT,   // the version byte and fewer than three values
		READ_BAD_VERSION, // empty, or a first byte other than 1
		READ_CANT_OPEN    // missing, unreadable, or not a regular file
	};

	// Reads the file at `path` into `times`; a value the file does not hold is left as it was.
	static read_status Read(const char* path, Times& times);

	// Writes `times` to the file at `path`, or to the file a symbolic link there leads to.
	// With `keepBetter`, each level keeps the file's present time where it is lower (another
	// instance's record). False when the file was left as it was: it exists but cannot be
	// both read and written, it is a directory or a device, or the write failed.
	static bool Write(const char* path, const Times& times, bool keepBetter);
};

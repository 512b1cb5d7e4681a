// SettingsFile: the best-times file on disk: reading its 13 bytes, and a save that writes a
// run's changes over what the file holds at that moment, losing no time, link or mode.
#pragma once

#include <SupportDefs.h>

#include <climits>
#include <string>

class SettingsFile {
public:
	// The three standard levels, in the file's order: Beginner, Intermediate, Expert.
	static constexpr int kLevels = 3;
	using Times = int32[kLevels];

	// How long a save waits for another holder of the folder's lock before it goes on without
	// it, and how often it looks again meanwhile.
	static constexpr bigtime_t kLockWait = 1000000;
	static constexpr bigtime_t kLockPoll = 10000;

	enum read_status {
		READ_WHOLE,       // all three values
		READ_CUT_SHORT,   // the version byte and fewer than three values
		READ_BAD_VERSION, // empty, or a first byte other than 1
		READ_ERROR,       // the file is there but the system could not read it
		READ_CANT_OPEN    // missing, unreadable, or not a regular file
	};

	// Reads the file at `path` into `times`; a value the file does not hold is left as it was.
	static read_status Read(const char* path, Times& times);

	// What one run changed: its clear, and the records it won after it.
	struct Changes {
		static constexpr int32 kNone = INT32_MAX;
		// Per level, the lowest time this run recorded since its last clear, or kNone.
		Times records = {kNone, kNone, kNone};
		bool cleared = false;
		// The file's times when the run cleared: a lower time the file holds at the save was
		// saved by another instance after the clear, and stays. INT32_MIN where the file could
		// not tell.
		Times clearedAbove = {INT32_MIN, INT32_MIN, INT32_MIN};
	};
	// Fills `changes` for a clear now.
	static void NoteClear(const char* path, Changes& changes);

	struct SaveResult {
		bool written = false;  // the file holds the times now
		bool lockHeld = false; // another process held the folder's lock: saved without it
		std::string keptAs;    // where an unreadable file was set aside, if one was
	};
	// Writes `changes` over what the file at `path` (or at the end of its symbolic links)
	// holds now: under the folder's lock, waited for at most kLockWait; an unreadable file is
	// first set aside beside itself. The file is left as it was when it cannot be both read
	// and written, is a directory or a device, or the write fails. Where files last only once
	// written out (platform::files::persist), the file is written only when that succeeds.
	static SaveResult Save(const char* path, const Changes& changes);

	// How a save tells the time and sleeps while it waits for the lock. A plain monotonic
	// clock unless told: the program's save runs after main has returned, when the
	// platform's threads and clock are gone. Tests give the platform's virtual clock.
	struct LockClock {
		bigtime_t (*now)();
		void (*sleep)(bigtime_t microseconds);
	};
	// Null functions bring the plain clock back.
	static void SetLockClock(const LockClock& clock);

	// Ends a save's wait for the lock at once, for a signal that asks the program to end
	// (false undoes that, for tests); safe in a signal handler.
	static void StopWaiting(bool stop = true);
};

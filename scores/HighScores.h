// HighScores: the best time of each standard level, kept between runs in the settings file.
#pragma once

#include "SettingsFile.h"

#include <Path.h>
#include <SupportDefs.h>

#include <cstddef>

class BStringView;

class HighScores {
public:
	// Loads the settings file; every problem is reported on stdout and leaves defaults.
	HighScores();
	// A table that neither reads nor writes a file (the test programs' process-wide one).
	struct NoFile {};
	explicit HighScores(NoFile);
	// A table that reads its file only when Load() is called: the program's, so that a run
	// that only answers its command line never touches the file.
	struct LoadLater {};
	explicit HighScores(LoadLater);
	// Saves the settings file, unless Save() did or the file was never loaded.
	~HighScores();

	HighScores(const HighScores&) = delete;
	HighScores& operator=(const HighScores&) = delete;

	// Loads the settings file, for a table made with LoadLater; once only.
	void Load();
	// Writes the settings file now, for a process that ends without its normal exit.
	// Once only: later calls and the destructor write nothing.
	void Save();

	// Writes the settings file at every change of the table (a record, a clear) as well,
	// for a program that may end without its normal exit: a browser tab is closed, not
	// quit. A change that cannot be written there is said once, in an alert; the table keeps
	// the times while the program runs.
	void SetSavesOnChange(bool saves) { fSavesOnChange = saves; }

	// Ends the save's wait for the settings folder's lock at once (another process may hold
	// it for ever); safe in a signal handler.
	static void StopWaiting() { SettingsFile::StopWaiting(); }

	void RecordTime(int32 level, int32 seconds);
	void Clear();
	void ShowWindow();
	void CloseWindow();

	// The best time of level 1 to 3; 999 when none is recorded.
	int32 BestTime(int32 level) const;
	const char* SettingsPath() const { return fPath.Path(); }

	// A best time as the best-times window shows it: as the counters show numbers, from 0
	// to 999. Only a file the program did not write holds others; a cut number would show
	// a time nobody played. Room for "%d" of any int32 and its terminator.
	static constexpr size_t kTimeTextSize = 12;
	static void FormatTime(int32 seconds, char (&text)[kTimeTextSize]);

private:
	void _Load();
	void _Save();
	bool _Write();
	void _Changed();
	int32* _BestOf(int32 level);
	BStringView* _ViewOf(int32 level) const;

	int32 fBeginner;
	int32 fIntermediate;
	int32 fExpert;
	BStringView* fBeginnerView;
	BStringView* fIntermediateView;
	BStringView* fExpertView;
	BPath fPath;
	bool fKeepsFile;
	bool fLoaded;
	bool fSavesOnChange;
	// The last change could not be written: the save at the end tries again.
	bool fUnsaved;
	bool fToldUnsaved;
	// What this run changed: the save writes only that over what the file then holds.
	SettingsFile::Changes fChanges;
};

// The program's one table: loaded before main, saved after it returns.
extern HighScores gHighScores;

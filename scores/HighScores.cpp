// HighScores: loading, saving and updating the best times of the three standard levels.
#include "HighScores.h"

#include "HSWindow.h"

#include <Alert.h>
#include <Files.h>
#include <FindDirectory.h>
#include <StringView.h>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kFileName = "FieldWardenScores";
// "No time recorded". It is also the highest value of the time counter, so a game that
// ends at 999 seconds cannot beat it.
const int32 kNoTime = 999;
const char* const kCannotKeep =
	"The best times cannot be saved here, so they are kept only until the game is closed.";

// Changes the open best-times window's texts under its lock; false when none is open. The
// window may be closing on its own thread: then its lock fails, or it no longer is the open
// one, and nothing changes.
template <typename Update>
bool
update_open_window(Update update)
{
	HSWindow* window = gHSWindow.load();
	if (window == nullptr || !window->Lock())
		return false;
	bool open = gHSWindow.load() == window;
	if (open)
		update();
	window->Unlock();
	return open;
}

} // namespace

HighScores::HighScores() : HighScores(LoadLater{})
{
	Load();
}

HighScores::HighScores(NoFile) : HighScores(LoadLater{})
{
	fKeepsFile = false;
}

HighScores::HighScores(LoadLater)
	: fBeginner(kNoTime), fIntermediate(kNoTime), fExpert(kNoTime), fBeginnerView(nullptr),
	  fIntermediateView(nullptr), fExpertView(nullptr), fKeepsFile(true), fLoaded(false),
	  fSavesOnChange(false), fUnsaved(false), fToldUnsaved(false)
{
}

HighScores::~HighScores()
{
	_Save();
}

void
HighScores::Save()
{
	_Save();
}

void
HighScores::Load()
{
	if (!fKeepsFile || fLoaded)
		return;
	fLoaded = true;
	_Load();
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
	// Where files last only once written out (the browser's storage), the folder's are
	// loaded first; refused, it keeps them for this run, and the first change says so.
	platform::files::open_store(fPath.Path());
	fPath.Append(kFileName);

	SettingsFile::Times times = {fBeginner, fIntermediate, fExpert};
	switch (SettingsFile::Read(fPath.Path(), times)) {
	case SettingsFile::READ_CANT_OPEN:
		printf("ERROR:  Can't open settings file \"%s\"\n", fPath.Path());
		break;
	case SettingsFile::READ_BAD_VERSION:
		printf("ERROR:  Scores file is not readable.\n");
		break;
	case SettingsFile::READ_CUT_SHORT:
	case SettingsFile::READ_ERROR:
		// The values before the cut hold what was read; the others keep their default. A
		// file the system cannot read is the save's to look at again.
		printf("Error reading scores file.\n");
		break;
	case SettingsFile::READ_WHOLE:
		break;
	}
	fflush(stdout);
	fBeginner = times[0];
	fIntermediate = times[1];
	fExpert = times[2];
}

void
HighScores::_Save()
{
	// Without a settings directory there is nothing to write to; the load said so. Saved at
	// each change, the file holds the times already unless the last write failed.
	if (fKeepsFile && fLoaded && fPath.Path() != nullptr && (!fSavesOnChange || fUnsaved))
		_Write();
	fPath.Unset();
	fSavesOnChange = false;
}

bool
HighScores::_Write()
{
	SettingsFile::SaveResult result = SettingsFile::Save(fPath.Path(), fChanges);
	if (result.lockHeld)
		printf("Settings folder is locked by another process; saved \"%s\" without the lock.\n",
			   fPath.Path());
	if (!result.keptAs.empty())
		printf("Unreadable scores file kept as \"%s\"\n", result.keptAs.c_str());
	if (!result.written)
		printf("ERROR:  Can't write settings file \"%s\"\n", fPath.Path());
	fflush(stdout);
	return result.written;
}

void
HighScores::_Changed()
{
	if (!fSavesOnChange || !fKeepsFile || !fLoaded)
		return;
	fUnsaved = fPath.Path() == nullptr || !_Write();
	if (!fUnsaved || fToldUnsaved)
		return;
	// Once: a player told that the times are not kept needs no second alert each game. Shown
	// without waiting for the answer, above the best-times window a record opens.
	fToldUnsaved = true;
	(new BAlert("", kCannotKeep, "Okay", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT))
		->Go(nullptr);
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
	snprintf(text, sizeof(text), "%d", int(std::clamp<int32>(seconds, 0, kNoTime)));
}

void
HighScores::RecordTime(int32 level, int32 seconds)
{
	// A custom board never sets a best time.
	int32* best = _BestOf(level);
	if (best == nullptr || !(seconds < *best))
		return;
	*best = seconds;
	fChanges.records[level - 1] = seconds;

	char text[kTimeTextSize];
	FormatTime(seconds, text);
	// A window that closed meanwhile counts as none: the new time opens the next one.
	if (!update_open_window([&] { _ViewOf(level)->SetText(text); }))
		ShowWindow();
	_Changed();
}

void
HighScores::Clear()
{
	fExpert = kNoTime;
	fIntermediate = kNoTime;
	fBeginner = kNoTime;
	// What the file holds now is what the clear covers; the save clears it then.
	fChanges = SettingsFile::Changes();
	fChanges.cleared = true;
	if (fKeepsFile && fPath.Path() != nullptr)
		SettingsFile::NoteClear(fPath.Path(), fChanges);

	char text[kTimeTextSize];
	FormatTime(kNoTime, text);
	update_open_window([&] {
		fBeginnerView->SetText(text);
		fIntermediateView->SetText(text);
		fExpertView->SetText(text);
	});
	_Changed();
}

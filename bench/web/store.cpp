// The best times in the browser's storage, timed in the page: the settings folder opened as a
// store (IndexedDB mounted and read), the file read, and a save as a record makes it (written
// and persisted). Built with em++ by store.sh; prints lines "store ..." that store.mjs reads.
#include <Files.h>
#include <SettingsFile.h>

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int
main()
{
	const char* home = getenv("HOME");
	std::string folder = std::string(home != nullptr ? home : "") + "/.config";
	std::string path = folder + "/FieldWardenScores";

	double start = emscripten_get_now();
	bool opened = platform::files::open_store(folder);
	SettingsFile::Times times = {999, 999, 999};
	SettingsFile::read_status read = SettingsFile::Read(path.c_str(), times);
	double loaded = emscripten_get_now();

	SettingsFile::Changes changes;
	changes.records[0] = times[0] > 1 ? times[0] - 1 : 998;
	SettingsFile::SaveResult saved = SettingsFile::Save(path.c_str(), changes);
	double done = emscripten_get_now();

	printf("store opened %d read %d beginner %d load %.1f save %d %.1f\n", opened, int(read),
		   int(times[0]), loaded - start, saved.written, done - loaded);
	return 0;
}

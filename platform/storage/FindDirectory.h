// find_directory: where the user's files of each kind live.
#pragma once

#include <SupportDefs.h>

class BPath;
class BVolume;

enum directory_which {
	B_USER_DIRECTORY = 3000,
	B_USER_SETTINGS_DIRECTORY = 3006,
};

// B_USER_DIRECTORY is $HOME, else the user's home folder in the password database;
// B_USER_SETTINGS_DIRECTORY is $XDG_CONFIG_HOME, else that home's .config. With `create`
// the directory is made if it is missing.
status_t find_directory(directory_which which, BPath* path, bool create = false,
						BVolume* volume = nullptr);

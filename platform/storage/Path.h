// BPath: a file system path built from a directory and leaves.
#pragma once

#include <SupportDefs.h>

#include <string>

class BPath {
public:
	BPath() = default;
	explicit BPath(const char* path) { SetTo(path); }

	status_t SetTo(const char* path);
	status_t Append(const char* leaf, bool normalize = false);
	void Unset();

	// The path's text, or null when the path is unset.
	const char* Path() const { return fValid ? fPath.c_str() : nullptr; }

private:
	std::string fPath;
	bool fValid = false;
};

// Which files hold the faces text is drawn with: DejaVu Sans by its packaged path, else what
// fontconfig offers, never a face without Latin letters.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace platform::text {

constexpr const char* kFamily = "DejaVu Sans";

// The files of the two faces. `family` is the family they belong to; empty files when no
// usable face was found.
struct Faces {
	std::string plain;
	std::string bold; // empty: no bold face, the plain one is emboldened
	std::string family;
};

// Starts SDL_ttf where it has not started. DejaVu Sans (DejaVuSans.ttf, DejaVuSans-Bold.ttf) from
// the first of `folders` that holds its plain face; where none does, fontconfig's DejaVu Sans, else
// its sans-serif. A face that lacks a Latin letter or digit is never taken. SDL_ttf is not
// thread-safe: the caller keeps other text calls out meanwhile.
Faces find_faces(const std::vector<std::string>& folders);

// The face in `file` at `size` pixels, for TTF_CloseFont; null where it does not open. As
// find_faces, with other text calls kept out.
TTF_Font* open_face(const std::string& file, int size);

} // namespace platform::text

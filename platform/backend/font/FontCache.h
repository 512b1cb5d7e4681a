// The faces fontconfig chose, kept between runs with what the choice was made from.
// fontconfig reads its whole configuration (46 files on a Debian desktop) before it can
// answer, about 5 ms of every start, for an answer that changes only when that
// configuration, the font folders or the environment that locates them change.
#pragma once

#include <string>
#include <vector>

namespace platform::text {

struct FontChoice {
	std::string plain;
	std::string bold;
	bool synthBold = false; // no bold face: the plain one is emboldened
};

// Everything the choice depends on, read from fontconfig once FcInit has run: the
// configuration files it read and their folders, the places a user's configuration would
// be read from, the font folders it scanned and named, and the chosen files themselves.
std::vector<std::string> fontconfig_inputs(const FontChoice& choice);

// Writes `choice` to `file` (replacing it whole) with the state of every path in `inputs`,
// fontconfig's version and the variables that steer it. False when it could not.
bool save_font_choice(const std::string& file, const FontChoice& choice,
					  const std::vector<std::string>& inputs);

// The choice kept in `file`, when every path it lists is as it was when saved (modified at
// the same moment, same size, same file; or still absent) and so are the variables and
// fontconfig's version. False for any difference, an unreadable or malformed file.
bool load_font_choice(const std::string& file, FontChoice* choice);

} // namespace platform::text

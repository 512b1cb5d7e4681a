// What the backends draw text in, as the kits' fonts ask for it, and what they answer about it.
#pragma once

namespace platform {

struct TextStyle {
	float size = 12; // pixels
	bool bold = false;
};

struct TextHeight {
	float ascent = 0;
	float descent = 0;
	float leading = 0;
};

} // namespace platform

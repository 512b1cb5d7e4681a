// The integer display scale: every window pixel shown as a scale x scale block.
#include "DisplayScale.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::sdl {

bool
parse_scale(const char* text, int* scale)
{
	if (text == nullptr || text[0] < '1' || text[0] > '0' + kMaxScale || text[1] != '\0')
		return false;
	*scale = text[0] - '0';
	return true;
}

int
scale_from_dpi(float dpi)
{
	// Compared as floats first: NaN and infinity have no int value.
	if (!(dpi >= 96.0f))
		return 1;
	// Half up: desktops at 150 % say 144, and 1x there is too small to read; 125 % (120)
	// stays at 1.
	if (dpi >= 96.0f * (kMaxScale - 0.5f))
		return kMaxScale;
	return int((dpi + 48.0f) / 96.0f);
}

int
scale_from_gdk(const char* text)
{
	if (text == nullptr || text[0] < '1' || text[0] > '9')
		return 0;
	char* end = nullptr;
	long scale = strtol(text, &end, 10);
	if (*end != '\0')
		return 0;
	return int(std::min<long>(scale, kMaxScale));
}

int
drawing_density(int units, int pixels)
{
	if (units <= 0 || pixels <= units)
		return 1;
	// A density a hair above a whole one is that one: SDL rounds a fractional drawable.
	int whole = pixels / units;
	int rest = pixels - whole * units;
	int density = whole + (rest * 64 > units ? 1 : 0);
	return std::clamp(density, 1, 8);
}

int
choose_scale(int desktopScale, int outputScale, bool* fromOutputs)
{
	if (fromOutputs != nullptr)
		*fromOutputs = false;
	const char* setting = getenv("FIELDWARDEN_SCALE");
	if (setting != nullptr && setting[0] != '\0') {
		int scale = 1;
		if (parse_scale(setting, &scale))
			return scale;
		fprintf(stderr,
				"fieldwarden: FIELDWARDEN_SCALE=\"%s\" is not a scale (1 to %d); using the "
				"display's\n",
				setting, kMaxScale);
	}
	if (desktopScale > 0)
		return std::min(desktopScale, kMaxScale);
	if (outputScale > 0) {
		if (fromOutputs != nullptr)
			*fromOutputs = true;
		return std::min(outputScale, kMaxScale);
	}
	// Fails where the display does not say (Xvfb, many X servers): then 1.
	float hdpi = 0;
	if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0)
		return 1;
	return scale_from_dpi(hdpi);
}

} // namespace platform::sdl

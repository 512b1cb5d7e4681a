// Colours, colour spaces and the system colour map.
#pragma once

#include <SupportDefs.h>

struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	bool operator==(const rgb_color& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

constexpr rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	return rgb_color{red, green, blue, alpha};
}

// A view colour that means "do not erase before Draw".
constexpr rgb_color B_TRANSPARENT_32_BIT = {0x77, 0x74, 0x77, 0x00};

enum color_space {
	B_CMAP8 = 0x0004,
	B_RGB32 = 0x0008,
};

// The 256-entry colour map that every B_CMAP8 bitmap indexes.
struct color_map {
	int32 id;
	rgb_color color_list[256];
};

const color_map* system_colors();

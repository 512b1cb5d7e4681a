// The 256-entry system colour map that every B_CMAP8 bitmap indexes (GraphicsDefs.h).
#include <GraphicsDefs.h>

namespace {

color_map
build_map()
{
	color_map map{};
	map.id = 1;
	// 0-31: a gray ramp in steps of 8 (16 is 128, 18 is 144, 25 is 200).
	for (int i = 0; i < 32; i++)
		map.color_list[i] = make_color(uint8(i * 8), uint8(i * 8), uint8(i * 8));
	// 32-255 outside the named entries: a 6 x 6 x 6 colour cube, then darker ramps.
	static const uint8 kLevels[6] = {0, 51, 102, 153, 204, 255};
	for (int i = 32; i < 256; i++) {
		int n = (i - 32) % 216;
		map.color_list[i] = make_color(kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]);
	}
	// The colours the game's images name.
	map.color_list[32] = make_color(0, 0, 255);     // digit 1
	map.color_list[37] = make_color(0, 0, 128);     // digit 4
	map.color_list[42] = make_color(255, 0, 0);     // flag, exploded ground, digit 3
	map.color_list[47] = make_color(128, 0, 0);     // digit 5
	map.color_list[56] = make_color(0, 128, 0);     // digit 2
	map.color_list[63] = make_color(255, 255, 255); // highlight, shine
	map.color_list[126] = make_color(0, 128, 128);  // digit 6
	map.color_list[250] = make_color(255, 255, 0);  // the face
	return map;
}

} // namespace

const color_map*
system_colors()
{
	static const color_map kMap = build_map();
	return &kMap;
}

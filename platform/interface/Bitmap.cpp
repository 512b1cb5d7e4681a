// BBitmap: rows padded to 4 bytes, in B_CMAP8 or 32-bit colour; a B_CMAP8 image is kept in
// 32-bit colour too, so that drawing it costs a copy of rows instead of a look-up a pixel.
#include "ColorPixels.h"

#include <Bitmap.h>

#include <algorithm>
#include <cstring>

namespace platform {

const render::pixel*
color_map_pixels()
{
	static const auto kPixels = [] {
		static render::pixel table[256];
		const color_map* map = system_colors();
		for (int i = 0; i < 256; i++) {
			rgb_color c = map->color_list[i];
			table[i] = render::rgb(c.red, c.green, c.blue);
		}
		return table;
	}();
	return kPixels;
}

} // namespace platform

BBitmap::BBitmap(BRect bounds, color_space space, bool /*acceptsViews*/)
	: fBounds(bounds), fSpace(space), fBytesPerRow(0), fWidth(0), fHeight(0)
{
	int32 width = bounds.IsValid() ? bounds.IntegerWidth() + 1 : 0;
	int32 height = bounds.IsValid() ? bounds.IntegerHeight() + 1 : 0;
	fWidth = width;
	fHeight = height;
	int32 bytesPerPixel = space == B_CMAP8 ? 1 : 4;
	fBytesPerRow = (width * bytesPerPixel + 3) & ~3;
	fBits.assign(size_t(fBytesPerRow) * height, 0);
	if (space == B_CMAP8)
		fPixels.assign(size_t(width) * height, platform::color_map_pixels()[0]);
}

BBitmap::~BBitmap() = default;

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space /*space*/)
{
	if (data == nullptr || length <= 0 || offset < 0 || offset >= BitsLength())
		return;
	length = std::min(length, BitsLength() - offset);
	memcpy(fBits.data() + offset, data, size_t(length));
	if (fSpace != B_CMAP8)
		return;
	// The bytes copied, row by row; a row's padding has no pixel.
	const platform::render::pixel* colors = platform::color_map_pixels();
	for (int32 end = offset + length; offset < end;) {
		int32 row = offset / fBytesPerRow;
		int32 column = offset % fBytesPerRow;
		int32 last = std::min(end - row * fBytesPerRow, fWidth);
		for (; column < last; column++) {
			fPixels[size_t(row) * fWidth + column] =
				colors[fBits[size_t(row) * fBytesPerRow + column]];
		}
		offset = (row + 1) * fBytesPerRow;
	}
}

const uint32*
BBitmap::_Pixels(int32* stride) const
{
	if (fSpace != B_CMAP8) {
		*stride = fBytesPerRow / 4;
		return reinterpret_cast<const uint32*>(fBits.data());
	}
	if (fBitsHandedOut)
		return nullptr;
	*stride = fWidth;
	return fPixels.data();
}

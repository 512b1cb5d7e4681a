// BBitmap: rows padded to 4 bytes, in B_CMAP8 or 32-bit colour.
#include <Bitmap.h>

#include <algorithm>
#include <cstring>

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
}

BBitmap::~BBitmap() = default;

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space /*space*/)
{
	if (data == nullptr || length <= 0 || offset < 0 || offset >= BitsLength())
		return;
	length = std::min(length, BitsLength() - offset);
	memcpy(fBits.data() + offset, data, size_t(length));
}

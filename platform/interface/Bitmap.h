// BBitmap: an off-screen image, here in the indexed B_CMAP8 space or 32-bit colour.
#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

#include <vector>

class BBitmap {
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false);
	~BBitmap();

	// Copies `length` bytes into the bitmap's rows starting at byte `offset`.
	void SetBits(const void* data, int32 length, int32 offset, color_space space);

	BRect Bounds() const { return fBounds; }
	color_space ColorSpace() const { return fSpace; }
	int32 BytesPerRow() const { return fBytesPerRow; }
	int32 BitsLength() const { return int32(fBits.size()); }
	void* Bits() { return fBits.data(); }
	const void* Bits() const { return fBits.data(); }

	// Platform internals: the size in pixels.
	int32 _Width() const { return fWidth; }
	int32 _Height() const { return fHeight; }

private:
	BRect fBounds;
	color_space fSpace;
	int32 fBytesPerRow;
	int32 fWidth;
	int32 fHeight;
	std::vector<uint8> fBits;
};

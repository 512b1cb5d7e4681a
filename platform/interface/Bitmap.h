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
	// The caller may write through the pointer at any time from now on, so the bitmap no
	// longer trusts its 32-bit copy (see _Pixels()).
	void* Bits()
	{
		fBitsHandedOut = true;
		return fBits.data();
	}
	const void* Bits() const { return fBits.data(); }

	// Platform internals: the size in pixels.
	int32 _Width() const { return fWidth; }
	int32 _Height() const { return fHeight; }
	// The image as 0x00RRGGBB pixels, `*stride` pixels a row, so that drawing it is a copy
	// of rows: a B_CMAP8 bitmap keeps its bits through the colour map beside them. Null for
	// a B_CMAP8 bitmap whose bits were handed out for writing; it is drawn from its bits.
	const uint32* _Pixels(int32* stride) const;

private:
	BRect fBounds;
	color_space fSpace;
	int32 fBytesPerRow;
	int32 fWidth;
	int32 fHeight;
	std::vector<uint8> fBits;
	std::vector<uint32> fPixels; // B_CMAP8: fBits through the colour map, fWidth a row
	bool fBitsHandedOut = false;
};

// The cell images: 16 x 16 pixels of B_CMAP8 indices each, in the order of kCellImage*.
#pragma once

#include <SupportDefs.h>

enum {
	kCoveredImage = 0,
	kFlagImage = 1,
	kMineImage = 2,
	kExplodedImage = 3,
	kWrongFlagImage = 4,
	// Followed by the numbers 0 to 8.
	kNumberImages = 5,
	kCellImageCount = 14,
};

const int32 kCellImageSize = 16 * 16;

extern const uint8 kCellImages[14][256];

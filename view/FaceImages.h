// The face images: 17 x 17 pixels of B_CMAP8 indices, rows padded to 20 bytes.
#pragma once

#include <SupportDefs.h>

// Storage order: smiling, surprised, dark glasses, crossed-out eyes.
enum {
	kFaceSmile = 0,
	kFaceSurprise = 1,
	kFaceGlasses = 2,
	kFaceCrossed = 3,
	kFaceImageCount = 4,
};

const int32 kFaceImageWidth = 17;
const int32 kFaceImageBytesPerRow = 20;
const int32 kFaceImageSize = kFaceImageBytesPerRow * 17;

extern const uint8 kFaceImages[4][340];

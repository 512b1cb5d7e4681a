// The seven-segment tables: where each segment's lines lie and which segments a digit lights.
#pragma once

#include <SupportDefs.h>

// Red levels of a segment.
const uint8 kSegmentLit = 255;
const uint8 kSegmentUnlit = 80;

struct SegmentLine {
	int8 x0;
	int8 y0;
	int8 x1;
	int8 y1;
};

// Segments top, upper left, upper right, middle, lower left, lower right, bottom, each as
// three lines relative to the digit's origin.
extern const SegmentLine kSegmentLines[7][3];

// For digits 0 to 9, the red level of each segment.
extern const uint8 kDigitLevels[10][7];

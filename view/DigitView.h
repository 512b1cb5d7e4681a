// DigitView: a three-digit seven-segment counter, red on black in a sunken frame.
#pragma once

#include <View.h>

class DigitView : public BView {
public:
	DigitView(BRect frame, const char* name, uint32 resizingMode, int32 value);
	virtual ~DigitView();

	void Draw(BRect updateRect) override;

	// Draws the digits of fValue at once. The caller holds the window's lock.
	void DrawValue();
	// One digit with its origin (top-left) at (x, y); a negative digit shows 0.
	void DrawDigit(int32 digit, int32 x, int32 y);

	// Written by the board and the clock with the window locked, then DrawValue().
	int32 fValue;
};

// One recorded drawing call of a BPicture (internal to platform/).
#pragma once

#include <Bitmap.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <Rect.h>

#include <memory>
#include <string>

namespace platform {

struct PictureOp {
	enum Kind { Line, StrokeRect, FillRect, Bitmap, String } kind;
	BPoint a;
	BPoint b;
	BRect rect;
	rgb_color color{};
	std::shared_ptr<const BBitmap> bitmap; // a copy: the original may go away
	std::string text;
	BFont font;
};

} // namespace platform

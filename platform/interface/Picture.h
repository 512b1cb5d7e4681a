// BPicture: recorded drawing calls that can be replayed at any offset.
#pragma once

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

#include <memory>
#include <vector>

class BBitmap;

namespace platform {
struct PictureOp;
}

class BPicture {
public:
	BPicture();
	BPicture(const BPicture& other);
	~BPicture();

	// Platform internals.
	const std::vector<platform::PictureOp>& _Ops() const { return *fOps; }
	std::vector<platform::PictureOp>& _Ops() { return *fOps; }

private:
	std::unique_ptr<std::vector<platform::PictureOp>> fOps;
};

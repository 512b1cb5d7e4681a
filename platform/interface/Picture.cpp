// BPicture: a list of recorded drawing calls.
#include "PictureOp.h"

#include <Picture.h>

BPicture::BPicture() : fOps(std::make_unique<std::vector<platform::PictureOp>>()) {}

BPicture::BPicture(const BPicture& other)
	: fOps(std::make_unique<std::vector<platform::PictureOp>>(*other.fOps))
{
}

BPicture::~BPicture() = default;

// BView pictures: recording drawing calls into a BPicture and replaying them at an offset.
#include "PictureOp.h"

#include "../support/Misuse.h"

#include <Picture.h>
#include <View.h>

void
BView::_Record(const platform::PictureOp& op)
{
	// The caller must have checked that a recording is on, as fRecording is used without a test.
	fRecording->_Ops().push_back(op);
}

void
BView::BeginPicture(BPicture* picture)
{
	// The view only borrows the picture, which must outlive the recording. Null turns recording
	// off.
	fRecording = picture;
	if (picture != nullptr)
		picture->_Ops().clear();
}

BPicture*
BView::EndPicture()
{
	// Null when nothing was being recorded.
	BPicture* picture = fRecording;
	fRecording = nullptr;
	return picture;
}

void
BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == nullptr)
		return;
	// Replaying a picture into itself would add to the list being read.
	if (picture == fRecording)
		platform::misuse("BView::DrawPicture() of the picture being recorded");
	// Saved because the replay sets the view's colour and font for each operation.
	rgb_color high = fHighColor;
	BFont font = fFont;
	for (const platform::PictureOp& op : picture->_Ops()) {
		switch (op.kind) {
		case platform::PictureOp::Line:
			// Replays through the usual drawing calls, so with another picture being recorded the
			// shifted operations are added to that one instead of being drawn.
			_Line(op.a + where, op.b + where, op.color);
			break;
		case platform::PictureOp::StrokeRect:
			fHighColor = op.color;
			StrokeRect(op.rect.OffsetByCopy(where));
			break;
		case platform::PictureOp::FillRect:
			fHighColor = op.color;
			FillRect(op.rect.OffsetByCopy(where));
			break;
		case platform::PictureOp::Bitmap:
			DrawBitmap(op.bitmap.get(), op.a + where);
			break;
		case platform::PictureOp::String:
			fHighColor = op.color;
			fFont = op.font;
			DrawString(op.text.c_str(), op.a + where);
			break;
		}
	}
	fHighColor = high;
	fFont = font;
}

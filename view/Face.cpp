// MineView's face button: the five face pictures, the button "Smiley" and ShowFace.
#include "MineView.h"

#include "FaceImages.h"
#include "GameDefs.h"

#include <Bitmap.h>
#include <Message.h>
#include <Picture.h>
#include <PictureButton.h>

void
MineView::AttachedToWindow()
{
	struct Recording {
		int32 image;
		BPicture** raised;
		BPicture** sunken;
	};
	const Recording recordings[] = {
		{kFaceSmile, &fFaceNormal, &fFacePressed},
		{kFaceSurprise, &fFaceSurprised, nullptr},
		{kFaceCrossed, &fFaceLoss, nullptr},
		{kFaceGlasses, &fFaceWin, nullptr},
	};
	for (const Recording& recording : recordings) {
		BBitmap* face = new BBitmap(BRect(0, 0, 16, 16), B_CMAP8, false);
		face->SetBits(kFaceImages[recording.image], kFaceImageSize, 0, B_CMAP8);
		*recording.raised = _RecordFace(face, true);
		if (recording.sunken != nullptr)
			*recording.sunken = _RecordFace(face, false);
		delete face;
	}

	BRect b = Bounds();
	fFaceButton =
		new BPictureButton(BRect(b.right / 2 - 12, 15, b.right / 2 + 12, 39), "Smiley", fFaceNormal,
						   fFacePressed, new BMessage(MSG_NEW_GAME), B_ONE_STATE_BUTTON,
						   B_FOLLOW_TOP | B_FOLLOW_H_CENTER, B_WILL_DRAW | B_NAVIGABLE);
	AddChild(fFaceButton);
}

// A 25 x 25 picture: a one-pixel outline, a two-pixel bevel, a gray ring and the face.
BPicture*
MineView::_RecordFace(const BBitmap* face, bool raised)
{
	BeginPicture(new BPicture);
	DrawBevel(BRect(0, 0, 24, 24), 150, 200, 150, 1);
	if (raised)
		DrawBevel(BRect(1, 1, 23, 23), 255, 200, 150, 2);
	else
		DrawBevel(BRect(1, 1, 23, 23), 150, 200, 255, 2);
	SetHighColor(200, 200, 200);
	StrokeRect(BRect(3, 3, 21, 21));
	DrawBitmap(face, BPoint(4, 4));
	return EndPicture();
}

// The caller holds the window's lock.
void
MineView::ShowFace(BPicture* face)
{
	fFaceButton->SetEnabledOff(face);
	fFaceButton->Invalidate();
}

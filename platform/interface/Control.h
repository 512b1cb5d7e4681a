// BControl: a view that sends a message to its window when it is invoked.
#pragma once

#include <View.h>

#include <memory>
#include <string>

class BMessage;

class BControl : public BView {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
			 uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	// Takes the parent's view colour, so that a control sits on its background.
	void AttachedToWindow() override;

	const char* Label() const { return fLabel.c_str(); }
	// Takes ownership of the message.
	BMessage* Message() const { return fMessage.get(); }
	virtual void SetValue(int32 value);
	int32 Value() const { return fValue; }

	// Sends a copy of the message to the control's window.
	virtual status_t Invoke(BMessage* message = nullptr);

protected:
	// Press tracking for the buttons: a press inside shows pressed while the pointer stays
	// inside; the release tells whether it came inside.
	void _BeginPress();
	void _FollowPress(BPoint where);
	bool _EndPress(BPoint where);
	bool _IsPressed() const { return fPressed; }

private:
	bool fTracking = false;
	bool fPressed = false;
	std::string fLabel;
	std::unique_ptr<BMessage> fMessage;
	int32 fValue = 0;
};

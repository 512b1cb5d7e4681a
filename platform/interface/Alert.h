// BAlert: a small window with a message and up to three buttons.
#pragma once

#include <InterfaceDefs.h>
#include <Window.h>

#include <string>

class BButton;
class BInvoker;

class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
		   const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
		   alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// Binds a key to a button (the last button always answers Enter).
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;
	// Shows the alert and blocks until a button is chosen; returns its index and deletes
	// the alert.
	int32 Go();
	// Shows the alert and returns at once; it deletes itself once answered. The answer is
	// told to no one: these kits have no invoker to carry it, so `invoker` must be null.
	status_t Go(BInvoker* invoker);
	BButton* ButtonAt(int32 index) const;
	// The message as given to the constructor.
	const char* Text() const;

	void MessageReceived(BMessage* message) override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;

private:
	struct Private;
	Private* fPrivate;
};

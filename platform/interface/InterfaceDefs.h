// Constants of the interface kit: alignment, layouts, transits (the input codes come from
// InputCodes.h).
#pragma once

#include <GraphicsDefs.h>
#include <InputCodes.h>
#include <SupportDefs.h>

enum alignment {
	B_ALIGN_LEFT,
	B_ALIGN_RIGHT,
	B_ALIGN_CENTER,
};

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
};

enum button_width {
	B_WIDTH_AS_USUAL,
	B_WIDTH_FROM_WIDEST,
};

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT,
};

// A short vibration where the device has one (a phone or a tablet, as a browser offers it),
// as a touch's answer that a finger cannot see under itself; nothing elsewhere.
void vibrate(bigtime_t duration);

// Transit codes for MouseMoved.
enum {
	B_ENTERED_VIEW = 0,
	B_INSIDE_VIEW,
	B_EXITED_VIEW,
	B_OUTSIDE_VIEW,
};

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
};

// The page's input as the seam queues it for the desktop backend (internal to backend/desktop).
#pragma once

#include "Screen.h"

#include <mutex>
#include <vector>

namespace platform::desktop {

struct Inbox {
	std::mutex mutex; // guards inputs
	std::vector<Input> inputs;
};
// Never destroyed: the page may push while the process ends.
Inbox& inbox();

} // namespace platform::desktop

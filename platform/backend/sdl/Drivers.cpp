// The SDL backend's driver tables, chosen by SDL's name for the video driver it started.
#include "Driver.h"

#include <cstring>

namespace platform::sdl {

namespace {

const Driver* const kDrivers[] = {&kX11Driver, &kWaylandDriver, &kOffscreenDriver};

} // namespace

const Driver&
current_driver()
{
	const char* name = SDL_GetCurrentVideoDriver();
	for (const Driver* driver : kDrivers) {
		if (name != nullptr && strcmp(name, driver->name) == 0)
			return *driver;
	}
	return kOffscreenDriver;
}

void
prepare_drivers()
{
	for (const Driver* driver : kDrivers) {
		if (driver->beforeStart != nullptr)
			driver->beforeStart();
	}
}

} // namespace platform::sdl

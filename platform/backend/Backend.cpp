// Chooses the display backend once: SDL by default, headless or desktop where asked for.
#include "Backend.h"

#include "../support/Misuse.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::string gRequested;
Backend* gBackend = nullptr;
Backend* (*gWrap)(Backend*) = nullptr;
std::once_flag gOnce;
std::atomic<bool> gStarted{false};
// The process's own PRIMARY selection, where the display has none. Never destroyed: window
// threads may still read it while the process ends.
std::mutex& gPrimaryMutex = *new std::mutex;
std::string& gPrimary = *new std::string; // guarded by gPrimaryMutex

} // namespace

void
select_backend(const char* name)
{
	if (gStarted.load())
		misuse("select_backend() after the backend started: it is chosen once, before any "
			   "window or application");
	gRequested = name != nullptr ? name : "";
}

std::string
Backend::primary_text()
{
	std::lock_guard<std::mutex> lock(gPrimaryMutex);
	return gPrimary;
}

void
Backend::set_primary_text(const std::string& text)
{
	std::lock_guard<std::mutex> lock(gPrimaryMutex);
	gPrimary = text;
}

void
set_backend_wrapper(Backend* (*wrap)(Backend* chosen))
{
	gWrap = wrap;
}

Backend&
backend()
{
	std::call_once(gOnce, [] {
		gStarted = true;
		std::string name = gRequested;
		if (name.empty()) {
			const char* env = getenv("FIELDWARDEN_BACKEND");
			name = env != nullptr ? env : "sdl";
		}
		gBackend = name == "headless"  ? make_headless_backend()
				   : name == "desktop" ? make_desktop_backend()
									   : make_sdl_backend();
		if (gBackend == nullptr)
			gBackend = make_headless_backend();
		if (gWrap != nullptr)
			gBackend = gWrap(gBackend);
	});
	return *gBackend;
}

} // namespace platform

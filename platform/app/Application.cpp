// BApplication: the main thread's loop, pumping the display and the application's queue.
#include "LooperState.h"

#include "../backend/Backend.h"
#include "../interface/WindowImpl.h"
#include "../kernel/Scheduler.h"

#include <AppDefs.h>
#include <Application.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sched = platform::sched;
using platform::LooperState;

BApplication* be_app = nullptr;

namespace platform {

bool&
application_quitting()
{
	static bool quitting = false;
	return quitting;
}

} // namespace platform

namespace {

// Windows whose thread runs; with sched::mutex() held. One that was never shown has no
// thread, and nothing but the main thread could show it once the others are gone.
bool
windows_running_locked()
{
	for (BWindow* window : platform::window_list()) {
		if (window->_State()->thread >= 0)
			return true;
	}
	return false;
}

} // namespace

struct BApplication::Private {
	std::string signature;
	bool quitNow = false;
};

BApplication::BApplication(const char* signature)
	: BLooper(signature), fPrivate(std::make_unique<Private>())
{
	fPrivate->signature = signature != nullptr ? signature : "";
	be_app = this;
	if (!platform::backend().init()) {
		fprintf(stderr, "fieldwarden: cannot open the display (%s backend)\n",
				platform::backend().name());
		exit(1);
	}
	std::lock_guard<std::mutex> lock(sched::mutex());
	_State()->isApplication = true;
	platform::application_quitting() = false;
}

BApplication::~BApplication()
{
	platform::backend().shutdown();
	be_app = nullptr;
	std::lock_guard<std::mutex> lock(sched::mutex());
	platform::application_quitting() = false;
}

thread_id
BApplication::Run()
{
	auto state = _State();
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		state->thread = sched::current_thread_locked();
	}
	// Without a usable face the windows show no text at all: a player started from a
	// desktop menu never sees standard error, so the window system tells them too.
	std::string notice = platform::backend().text_notice();
	if (!notice.empty())
		platform::backend().show_notice(notice);
	for (;;) {
		for (;;) {
			std::unique_ptr<BMessage> message;
			{
				std::lock_guard<std::mutex> lock(sched::mutex());
				if (state->queue.empty())
					break;
				message = std::move(state->queue.front());
				state->queue.pop_front();
			}
			Lock();
			if (message->what == platform::kMsgQuitLooper)
				fPrivate->quitNow = true;
			else
				DispatchMessage(message.get(), this);
			Unlock();
		}
		if (fPrivate->quitNow || _AllWindowsGone())
			break;
		platform::backend().pump(-1);
	}
	std::lock_guard<std::mutex> lock(sched::mutex());
	state->thread = -1;
	return 0;
}

void
BApplication::Quit()
{
	if (sched::current_thread() == Thread()) {
		fPrivate->quitNow = true;
		return;
	}
	PostMessage(platform::kMsgQuitLooper);
}

bool
BApplication::QuitRequested()
{
	// Each window is asked once, on its own thread; one that refuses is closed all the
	// same (see BWindow), and one shown from now on is asked at once. Windows may go
	// while this runs, so post through their states, never their pointers.
	std::vector<std::shared_ptr<LooperState>> windows;
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		if (!platform::application_quitting()) {
			platform::application_quitting() = true;
			for (BWindow* window : platform::window_list())
				windows.push_back(LooperState::find(window));
		}
	}
	for (auto& state : windows)
		LooperState::post(state, BMessage(B_QUIT_REQUESTED));
	return _AllWindowsGone();
}

bool
BApplication::_AllWindowsGone() const
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	return platform::application_quitting() && !windows_running_locked();
}

int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	return int32(platform::window_list().size());
}

BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> lock(sched::mutex());
	auto& list = platform::window_list();
	return index >= 0 && index < int32(list.size()) ? list[index] : nullptr;
}

// The headless backend: the same contract as the SDL one, in memory, for tests.
#include "HeadlessBackend.h"

#include "../../kernel/Scheduler.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace headless {
namespace {

// Never destroyed: window threads may still end while the process exits.
std::mutex& gMutex = *new std::mutex; // guards gShown and gClipboard
std::vector<WindowPeer*>& gShown = *new std::vector<WindowPeer*>;
std::string& gClipboard = *new std::string;
std::atomic<int> gScreenW{1920};
std::atomic<int> gScreenH{1080};
bool gWakePending = false; // guarded by sched::mutex()

class HeadlessBackend final : public Backend {
public:
	const char* name() const override { return "headless"; }
	bool init() override { return true; }
	void shutdown() override {}
	int screen_width() override { return gScreenW.load(); }
	int screen_height() override { return gScreenH.load(); }

	void window_shown(WindowPeer* peer) override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		if (std::find(gShown.begin(), gShown.end(), peer) == gShown.end())
			gShown.push_back(peer);
	}
	void window_hidden(WindowPeer*) override {}
	void window_changed(WindowPeer*) override {}
	void window_damaged(WindowPeer*) override {}
	void window_activate(WindowPeer*) override {}
	void window_destroyed(WindowPeer* peer) override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		gShown.erase(std::remove(gShown.begin(), gShown.end(), peer), gShown.end());
	}

	void pump(int64_t timeoutUs) override
	{
		bigtime_t deadline = timeoutUs < 0 ? sched::kForever : sched::now() + timeoutUs;
		std::unique_lock<std::mutex> lock(sched::mutex());
		// A wake that came before this call still counts: nothing is lost in between.
		std::function<bool()> woken = [] { return gWakePending; };
		sched::wait(lock, woken, deadline, false);
		gWakePending = false;
	}
	void wake() override
	{
		std::lock_guard<std::mutex> lock(sched::mutex());
		gWakePending = true;
		sched::notify();
	}

	std::string clipboard_text() override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		return gClipboard;
	}
	void set_clipboard_text(const std::string& text) override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		gClipboard = text;
	}
};

} // namespace

std::vector<WindowPeer*>
shown_windows()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gShown;
}

void
set_screen_size(int width, int height)
{
	gScreenW = std::max(1, width);
	gScreenH = std::max(1, height);
	// Under gMutex: no window is destroyed meanwhile.
	std::lock_guard<std::mutex> lock(gMutex);
	for (WindowPeer* peer : gShown)
		peer->deliver_screen_changed();
}

std::string
clipboard()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gClipboard;
}

} // namespace headless

Backend*
make_headless_backend()
{
	return new headless::HeadlessBackend();
}

} // namespace platform

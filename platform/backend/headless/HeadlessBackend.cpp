// The headless backend: the same contract as the SDL one, in memory, for tests.
#include "HeadlessBackend.h"

#include "../../kernel/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace platform {
namespace headless {
namespace {

// Never destroyed: window threads may still end while the process exits.
std::mutex& gMutex = *new std::mutex; // guards gShown, gPopups and gClipboard
std::vector<WindowPeer*>& gShown = *new std::vector<WindowPeer*>;
std::vector<WindowPeer*>& gPopups = *new std::vector<WindowPeer*>;
std::string& gClipboard = *new std::string;
std::vector<std::string>& gNotices = *new std::vector<std::string>; // guarded by gMutex
std::map<const WindowPeer*, int>& gFrames = *new std::map<const WindowPeer*, int>; // gMutex
std::atomic<int> gScreenW{1920};
std::atomic<int> gScreenH{1080};
std::atomic<bool> gPopupsOn{true};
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
		std::unique_lock<std::mutex> lock(gMutex);
		auto& list = peer->popup_owner() != nullptr ? gPopups : gShown;
		if (std::find(list.begin(), list.end(), peer) == list.end())
			list.push_back(peer);
		lock.unlock();
		present(peer);
	}
	void set_icon(const uint32_t*, int, int) override {}
	void window_hidden(WindowPeer*) override {}
	// As a display does at its next frame, at once: what changed is taken and counted.
	void window_changed(WindowPeer* peer) override { present(peer); }
	void window_damaged(WindowPeer* peer) override { present(peer); }
	void window_activate(WindowPeer*) override {}
	void window_destroyed(WindowPeer* peer) override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		gShown.erase(std::remove(gShown.begin(), gShown.end(), peer), gShown.end());
		gPopups.erase(std::remove(gPopups.begin(), gPopups.end(), peer), gPopups.end());
		gFrames.erase(peer);
	}

	// Windows sit where the kits put them: the surface's top-left is the frame's.
	bool popup_area(WindowPeer* owner, render::IRect* area) override
	{
		if (!gPopupsOn.load())
			return false;
		int left = owner->frame_left(), top = owner->frame_top();
		*area = {-left, -top, gScreenW.load() - 1 - left, gScreenH.load() - 1 - top};
		return true;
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
	void show_notice(const std::string& text) override
	{
		std::lock_guard<std::mutex> lock(gMutex);
		gNotices.push_back(text);
	}

private:
	static void present(WindowPeer* peer)
	{
		bool changed;
		{
			std::lock_guard<std::mutex> lock(peer->surface_mutex());
			changed = !peer->take_damage().empty();
		}
		if (!changed)
			return;
		std::lock_guard<std::mutex> lock(gMutex);
		gFrames[peer]++;
	}
};

} // namespace

std::vector<std::string>
notices()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gNotices;
}

int
frames(const WindowPeer* peer)
{
	std::lock_guard<std::mutex> lock(gMutex);
	auto it = gFrames.find(peer);
	return it != gFrames.end() ? it->second : 0;
}

std::vector<WindowPeer*>
shown_windows()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gShown;
}

std::vector<WindowPeer*>
shown_popups()
{
	std::lock_guard<std::mutex> lock(gMutex);
	return gPopups;
}

void
set_popups(bool available)
{
	gPopupsOn = available;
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

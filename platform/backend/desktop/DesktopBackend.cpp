// The desktop backend: start and end, the seam's queue, the peers other threads announce, and
// the main thread's turn and wait.
#include "DesktopBackend.h"
#include "Inbox.h"

#include "../../kernel/Scheduler.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace desktop {

namespace {

struct Attached {
	Screen* screen = nullptr;
	int width = 1024;
	int height = 768;
	int scale = 1;
};
// Set by attach() before the backend exists; never destroyed.
Attached gAttached;
std::atomic<DesktopBackend*> gRunning{nullptr};

// Draws nothing: a backend made without a page (FIELDWARDEN_BACKEND=desktop alone).
class NoScreen final : public Screen {
public:
	void present(const uint8_t*, int, int, int, int, int) override {}
};

} // namespace

Inbox&
inbox()
{
	static Inbox& box = *new Inbox;
	return box;
}

void
attach(Screen* screen, int width, int height, int scale)
{
	gAttached = {screen, width, height, scale};
}

void
push(const Input& input)
{
	{
		std::lock_guard<std::mutex> lock(inbox().mutex);
		inbox().inputs.push_back(input);
	}
	if (DesktopBackend* backend = gRunning.load())
		backend->poke();
}

DesktopBackend::DesktopBackend(Screen* screen, int width, int height, int scale) : fScreen(screen)
{
	resize_desktop(width, height, scale);
}

DesktopBackend::~DesktopBackend()
{
	DesktopBackend* self = this;
	gRunning.compare_exchange_strong(self, nullptr);
}

bool
DesktopBackend::init()
{
	fMainThread = std::this_thread::get_id();
	fRunning = true;
	gRunning = this;
	poke(); // inputs may have come before
	return true;
}

void
DesktopBackend::shutdown()
{
	fRunning = false;
	std::vector<std::unique_ptr<Record>> records;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		records.swap(fRecords);
	}
	fStack.clear();
	fActive = fPressed = nullptr;
}

void
DesktopBackend::poke()
{
	fPending = true;
	std::lock_guard<std::mutex> lock(sched::mutex());
	sched::notify();
}

void
DesktopBackend::wake()
{
	poke();
}

// Only window_shown() makes a record: anything else about a window not shown (or already
// destroyed) is read afresh when it is shown.
template <typename Mark>
void
DesktopBackend::notify(WindowPeer* peer, bool create, Mark mark)
{
	if (peer == nullptr)
		return;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		auto it = std::find_if(fRecords.begin(), fRecords.end(),
							   [&](const auto& r) { return r->peer == peer; });
		Record* record = it != fRecords.end() ? it->get() : nullptr;
		if (record == nullptr && !create)
			return;
		if (record == nullptr) {
			fRecords.push_back(std::make_unique<Record>());
			record = fRecords.back().get();
			record->peer = peer;
		}
		mark(*record);
	}
	poke();
}

void
DesktopBackend::window_shown(WindowPeer* peer)
{
	notify(peer, true, [](Record& r) {
		r.wantShown = true;
		r.showChanged = true;
	});
}

void
DesktopBackend::window_hidden(WindowPeer* peer)
{
	notify(peer, false, [](Record& r) {
		r.wantShown = false;
		r.showChanged = true;
	});
}

void
DesktopBackend::window_changed(WindowPeer* peer)
{
	notify(peer, false, [](Record& r) { r.changed = true; });
}

void
DesktopBackend::window_damaged(WindowPeer* peer)
{
	notify(peer, false, [](Record& r) { r.damaged = true; });
}

void
DesktopBackend::window_activate(WindowPeer* peer)
{
	notify(peer, false, [](Record& r) { r.raise = true; });
}

void
DesktopBackend::window_destroyed(WindowPeer* peer)
{
	{
		std::unique_lock<std::mutex> lock(fMutex);
		auto it = std::find_if(fRecords.begin(), fRecords.end(),
							   [&](const auto& r) { return r->peer == peer; });
		if (it == fRecords.end())
			return;
		// The main thread drops the window and its record at its next turn.
		(*it)->peer = nullptr;
		if (std::this_thread::get_id() != fMainThread)
			fIdle.wait(lock, [&] { return fBusy != peer; });
	}
	poke();
}

// What other threads asked, what the page sent, then what changed is presented: paced, at
// most once a display frame, as the page's canvas shows no more.
bool
DesktopBackend::turn(bool paced)
{
	if (!fRunning)
		return false;
	bool pending = fPending.exchange(false);
	bool did = apply_requests();
	did = handle_inputs() || did;
	did = apply_requests() || did;
	take_window_damage();
	bigtime_t now = sched::now();
	if (fVisible && !fDamage.empty() && (!paced || now - fLastPresent >= kFrameUs)) {
		present();
		fLastPresent = now;
		did = true;
	}
	return did || pending;
}

void
DesktopBackend::pump(int64_t timeoutUs)
{
	if (!fRunning)
		return;
	if (turn(true))
		return;
	// Beyond a day counts as forever, so the deadline's arithmetic cannot overflow.
	constexpr int64_t kDayUs = 86400LL * 1000000;
	bigtime_t deadline =
		timeoutUs < 0 || timeoutUs > kDayUs ? sched::kForever : sched::now() + timeoutUs;
	// What waits for the next frame.
	if (fVisible && !fDamage.empty())
		deadline = std::min(deadline, fLastPresent + kFrameUs);
	{
		std::unique_lock<std::mutex> lock(sched::mutex());
		std::function<bool()> ready = [this] { return fPending.load(); };
		sched::wait(lock, ready, deadline, false);
	}
	turn(true);
}

std::string
DesktopBackend::clipboard_text()
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fClipboard;
}

void
DesktopBackend::set_clipboard_text(const std::string& text)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fClipboard = text;
}

void
DesktopBackend::show_notice(const std::string& text)
{
	fprintf(stderr, "fieldwarden: %s\n", text.c_str());
	fScreen->notice(text.c_str());
}

bool
DesktopBackend::test_placed(const WindowPeer* peer, render::IRect* content)
{
	for (const auto& window : fStack) {
		if (!window->visible)
			continue;
		std::lock_guard<std::mutex> lock(fMutex);
		if (window->record->peer == peer) {
			*content = window->content();
			return true;
		}
	}
	return false;
}

int
DesktopBackend::test_frames(const WindowPeer* peer)
{
	for (const auto& window : fStack) {
		std::lock_guard<std::mutex> lock(fMutex);
		if (window->record->peer == peer)
			return int(window->frames);
	}
	return 0;
}

const WindowPeer*
DesktopBackend::test_active()
{
	if (fActive == nullptr || !fActive->visible)
		return nullptr;
	std::lock_guard<std::mutex> lock(fMutex);
	return fActive->record->peer;
}

const WindowPeer*
DesktopBackend::test_window_at(int x, int y)
{
	Placed* w = window_at(x, y);
	if (w == nullptr)
		return nullptr;
	std::lock_guard<std::mutex> lock(fMutex);
	return w->record->peer;
}

} // namespace desktop

Backend*
make_desktop_backend()
{
	using desktop::gAttached;
	static desktop::NoScreen none;
	desktop::Screen* screen = gAttached.screen != nullptr ? gAttached.screen : &none;
	return new desktop::DesktopBackend(screen, gAttached.width, gAttached.height, gAttached.scale);
}

} // namespace platform

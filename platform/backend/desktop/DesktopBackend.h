// The desktop backend: every window composited on one desktop surface, with its own title bar
// and close box, shown on the page's screen (Screen.h); input from the page's queue.
#pragma once

#include "Screen.h"

#include "../Backend.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::desktop {

// How a window's frame sits around its content, in window pixels.
constexpr int kBorder = 1; // around the whole window
constexpr int kTitle = 20; // above the content: the title bar and the border above it
constexpr int kCloseBox = 13;

// Every call into the screen and every use of a peer happens on the main thread (the one that
// calls init() and pump()); other threads record what they want and wake it. Nothing here
// ever takes a window's lock.
//
// Scrolling a window larger than the desktop:
//   wheel                       in the pixels the page gives (a mouse notch: 48)
//   arrow keys                  16 pixels
//   Page Up / Page Down         a viewport's height less 16 (with Shift: sideways)
//   Home / End                  to the top / bottom (with Shift: left / right edge)
// The keys scroll only a window that does not fit and only with no Ctrl or Alt held;
// otherwise they reach the window as keys. Shift+arrows always do.
class DesktopBackend final : public Backend {
public:
	DesktopBackend(Screen* screen, int width, int height, int scale);
	~DesktopBackend() override;

	const char* name() const override { return "desktop"; }
	bool init() override;
	void shutdown() override;
	int screen_width() override { return fScreenW.load(); }
	int screen_height() override { return fScreenH.load(); }

	void window_shown(WindowPeer* peer) override;
	void window_hidden(WindowPeer* peer) override;
	void window_changed(WindowPeer* peer) override;
	void window_damaged(WindowPeer* peer) override;
	void window_activate(WindowPeer* peer) override;
	// Waits (off the main thread) until the main thread is done with the peer, if it uses it
	// right now; the caller holds neither the scheduling mutex nor the surface mutex.
	void window_destroyed(WindowPeer* peer) override;
	// Menus are drawn inside their window: one canvas has no windows above it.
	bool popup_area(WindowPeer*, render::IRect*) override { return false; }

	void pump(int64_t timeoutUs) override;
	void wake() override;

	// The page's clipboard is asynchronous and asks the player: the process keeps its own.
	std::string clipboard_text() override;
	void set_clipboard_text(const std::string& text) override;
	void set_icon(const uint32_t*, int, int) override {}
	void show_notice(const std::string& text) override;
	void vibrate(int milliseconds) override { fScreen->vibrate(milliseconds); }

	// For the test controls, on the main thread: one turn of pump() that never waits and
	// presents at once.
	bool test_drain() { return turn(false); }
	// Any thread: something waits for the main thread.
	void poke();
	// Where the peer's content lies on the desktop (window pixels) and its size; false while
	// the peer is not shown.
	bool test_placed(const WindowPeer* peer, render::IRect* content);
	int test_scale() const { return fScale.load(); }
	// How many presents showed something new of the peer's window.
	int test_frames(const WindowPeer* peer);
	// The window that gets the keys, or null.
	const WindowPeer* test_active();
	// The window whose frame shows at desktop point (x, y), or null.
	const WindowPeer* test_window_at(int x, int y);

	// One window on the desktop (main thread only).
	struct Placed;
	struct Record;

private:
	class PeerUse;

	// Carries out what is asked and queued and presents what changed (`paced`: unless the
	// last present was less than a frame ago); true when anything was waiting.
	bool turn(bool paced);

	// DesktopWindows.cpp: what other threads asked, carried out.
	template <typename Mark> void notify(WindowPeer* peer, bool create, Mark mark);
	bool apply_requests();
	void carry_out(Record* record, bool showChanged, bool wantShown, bool changed, bool damaged,
				   bool raise);
	Placed* placed(const Record* record);
	void show(Placed& window);
	void change(Placed& window);
	void remove(size_t index);
	void place(Placed& window, int x, int y);
	void keep_on_desktop(Placed& window);
	void tell_moved(Placed& window);
	void hide(Placed& window);
	void raise(Placed& window);
	void activate(Placed* window);
	void refit_all();
	// The modal window shown for `window`, or null.
	Placed* blocker(const Placed& window);
	bool blocked(const Placed& window) { return blocker(window) != nullptr; }

	// DesktopCompose.cpp: the desktop drawn and shown.
	void resize_desktop(int width, int height, int scale);
	void damage(render::IRect area);
	void damage_window(const Placed& window);
	void take_window_damage();
	void compose(render::IRect area);
	void draw_frame(const Placed& window, render::IRect clip);
	void present();

	// DesktopInput.cpp: the page's input to the windows.
	bool handle_inputs();
	void handle(const Input& input);
	// `touch`: made by the finger that acts as the left button.
	void pointer(const Input& input, bool touch = false);
	void pointer_to(Placed& window, const Input& input, int x, int y, bool touch);
	void title_press(Placed& window, int x, int y);
	void wheel(const Input& input);
	void key(const Input& input);
	bool scroll_key(Placed& window, WindowPeer& peer, const Input& input);
	void page_focus(bool on);
	void cancel_press();
	Placed* window_at(int x, int y);
	// DesktopTouch.cpp.
	void touch(const Input& input);

	std::thread::id fMainThread;
	Screen* fScreen;

	// Any thread: the registry of peers and the wake.
	std::mutex fMutex; // guards fRecords, fBusy and fClipboard
	std::condition_variable fIdle;
	std::vector<std::unique_ptr<Record>> fRecords;
	const WindowPeer* fBusy = nullptr; // the peer the main thread uses right now
	std::string fClipboard;
	// Something to do for the main thread: a request, an input or a wake. Set before the
	// scheduling mutex is taken to wake it, read under that mutex.
	std::atomic<bool> fPending{false};
	std::atomic<int> fScale{1};
	std::atomic<int> fScreenW{1};
	std::atomic<int> fScreenH{1};

	// Main thread only.
	bool fRunning = false;
	std::vector<std::unique_ptr<Placed>> fStack; // back to front
	Placed* fActive = nullptr;
	bool fPageFocused = true;
	bool fVisible = true;
	int fDeviceW = 1;
	int fDeviceH = 1;
	int fDeskW = 1; // the desktop in window pixels
	int fDeskH = 1;
	std::vector<uint32_t> fDesk;  // the desktop in window pixels, 0x00RRGGBB
	std::vector<uint8_t> fDevice; // the desktop in device pixels, RGBA
	render::IRect fDamage;        // window pixels, not yet presented
	static constexpr int64_t kFrameUs = 16667;
	int64_t fLastPresent = 0;   // sched::now() at the last present
	uint32_t fButtons = 0;      // held, as the page last said
	Placed* fPressed = nullptr; // the window that got the press, until every button is up
	bool fDragging = false;     // the press is on fPressed's title bar
	bool fOnClose = false;      // the press began on fPressed's close box
	int fGrabX = 0;             // where in the window's content the title was taken
	int fGrabY = 0;
	int fTouch = -1;          // the one touch point that acts as the left button
	bool fTouchPress = false; // the press in progress is that finger's
};

} // namespace platform::desktop

namespace platform::desktop {

// A peer as other threads announce it; guarded by the backend's mutex.
struct DesktopBackend::Record {
	WindowPeer* peer = nullptr; // null once destroyed
	bool showChanged = false;
	bool wantShown = false;
	bool changed = false;
	bool damaged = false;
	bool raise = false;
};

struct DesktopBackend::Placed {
	Record* record = nullptr;
	bool visible = false;
	// The content's top-left on the desktop and the surface's size, in window pixels.
	int x = 0;
	int y = 0;
	int width = 1;
	int height = 1;
	// The frame's top-left as the peer knows it: told, or asked for by the program.
	int left = 0;
	int top = 0;
	unsigned programMoves = 0;
	// Presents that showed something new of it (for the tests), and whether something new
	// waits for the next.
	unsigned frames = 0;
	bool newPicture = false;
	std::string title;
	bool modal = false;
	// A modal window's: the window that was active when it came, which it keeps every input
	// from while it is shown.
	Placed* owner = nullptr;

	render::IRect content() const { return {x, y, x + width - 1, y + height - 1}; }
	// The whole window, its frame included.
	render::IRect outer() const
	{
		return {x - kBorder, y - kTitle, x + width - 1 + kBorder, y + height - 1 + kBorder};
	}
	// The bar's rows; the row below them, above the content, is the frame's.
	render::IRect title_bar() const { return {x, y - kTitle + kBorder, x + width - 1, y - 2}; }
	render::IRect close_box() const
	{
		render::IRect bar = title_bar();
		int top = bar.top + (bar.height() - kCloseBox) / 2;
		return {bar.right - 3 - kCloseBox + 1, top, bar.right - 3, top + kCloseBox - 1};
	}
};

} // namespace platform::desktop

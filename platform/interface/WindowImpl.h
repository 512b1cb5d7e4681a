// The platform side of a BWindow: geometry, viewport, surface, input state, updates.
// Internal to platform/; controls use the pointer grab and focus calls.
#pragma once

#include "DrawBuffer.h"
#include "DrawLayer.h"
#include "Popup.h"

#include "../backend/Backend.h"
#include "../render/Surface.h"

#include <Rect.h>
#include <Window.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BView;
class BButton;

namespace platform {

// The messages a window posts to itself, carried out on its thread by dispatch().
enum : uint32 {
	kMsgUpdate = four_cc('_', 'U', 'P', 'D'),
	kMsgScroll = four_cc('_', 'S', 'C', 'R'),
	kMsgMoved = four_cc('_', 'M', 'O', 'V'),
	kMsgScreenChanged = four_cc('_', 'S', 'C', 'N'),
	kMsgResized = four_cc('_', 'R', 'S', 'Z'),
};

// Windows that exist, in creation order; guarded by sched::mutex().
std::vector<BWindow*>& window_list();
// Before the calling thread blocks: what it drew in the windows it holds is shown
// (WindowImpl::flush_drawing).
void flush_held_windows();
// Whether the application has asked every window to quit; guarded by sched::mutex().
// From then on a window that refuses is closed all the same, and a window shown is
// asked at once and never appears.
bool& application_quitting();

class WindowImpl final : public DrawLayer {
public:
	WindowImpl(BWindow* window, BRect frame, const char* title, window_type type, uint32 flags);
	~WindowImpl() override;

	static WindowImpl* of(const BWindow* window) { return window->_Impl(); }

	// Every pointer event goes to `view`, in its coordinates, until release_pointer()
	// (an open menu, a control tracking its press). A press with no button held before
	// it grabs the pointer for its view until every button is up.
	void grab_pointer(BView* view);
	void release_pointer();

	// Keyboard focus; Tab moves it through the B_NAVIGABLE views in tree order.
	void set_focus(BView* view);
	BView* focus() const { return fFocus; }
	void focus_next(bool backward);

	// Deletes the view tree (while the window still knows its impl).
	void delete_views();

	// Shows `view`, a child of the top view, in a popup window of its own above this one,
	// moved as little as needed to lie on the screen, above `keepClear` (window coordinates)
	// rather than over it. False where the backend has no popups: the view then stays inside
	// the window, as any child.
	bool open_popup(BView* view, BRect keepClear = BRect());
	void close_popup(BView* view);
	// Whether `view` is shown in a popup: it is then clipped by nothing of the window.
	bool is_popped(const BView* view) const;
	// The layer a view's drawing lands in; the open popups, for read-back.
	DrawLayer* layer_of(const BView* view);
	std::vector<Popup*> popups() const;

	// A view leaves the tree: no grab, focus or default button may point at it.
	void forget_view(BView* view);

	// The root of the view tree; BWindow::AddChild adds to it.
	BView* top_view() const { return fTopView; }
	BWindow* window() const { return fWindow; }

	// Geometry.
	BRect frame() const { return fFrame; }
	void set_frame(BRect frame);
	// The program moves the window (MoveTo): the backend places it there.
	void program_moved() { fProgramMoves++; }
	// The window system moved it: the frame follows, nothing is drawn anew.
	void moved_to(int left, int top);
	// The usable screen changed: a viewport that no longer fits (or could be larger) is
	// made anew. True when it changed.
	bool fit_screen();
	// The window system's own size for the window bounds the viewport (0: none), until
	// the program resizes the window. Then fit_screen().
	void set_given_size(int width, int height);
	render::IRect viewport() const; // in window coordinates
	// The window's rows above `height` stay in place while the rest scrolls (a menu bar
	// and a panel above the content); 0: the whole window scrolls.
	void set_pinned_height(int height);
	// The parts of the window the surface shows: the scrolled rest below the pinned band,
	// and the band itself, the viewport's width of it: all of it where it fits, else its
	// left end, its middle and its right end side by side (where a panel keeps its
	// controls: the menus' titles, a counter, a button in the middle, a counter).
	int panes(Pane* out) const override;
	void surface_to_window(int sx, int sy, int* x, int* y) const override;
	// Asks for a drawing of everything the surface shows.
	void invalidate_shown();
	// Where a window point lands on the surface: surface = window + (dx, dy); a point that
	// is not shown maps as the scrolled part does.
	void surface_offset_at(int x, int y, int* dx, int* dy) const;
	// The viewport's size: the content, at most the usable screen and the size given.
	int viewport_width() const;
	int viewport_height() const;

	// Drawing: the surface (viewport-sized) and its mapping.
	render::Surface& surf() override { return fBuffer.surface(); }
	// With the surface mutex held.
	void add_damage_locked(render::IRect surfaceRect) override;
	render::IRect area() const override { return viewport(); }
	void invalidate(render::IRect windowRect);
	// Draws every view that meets the invalid region, parents before children.
	void run_updates();
	// Shows what was drawn since the last time, in the window and its popups, all at once
	// (DrawBuffer): when the thread that holds the window's lock lets it go (a message
	// handled), or sleeps holding it (a press tracked by polling). A window of a new size
	// is first drawn whole.
	void flush_drawing();
	void set_viewport_origin(int x, int y);
	void update_viewport();

	uint32 latest_buttons()
	{
		std::lock_guard<std::mutex> lock(fPointerMutex);
		return fLatestButtons;
	}

	// A queued B_MOUSE_MOVED made ready to handle: the open one takes the latest position
	// and buttons; false for one that a later press or release overtook (a message with
	// that move's final position was queued before the press).
	bool take_move(BMessage* message);
	// Pointer state for GetMouse.
	void take_pointer_state(BPoint* where, uint32* buttons, bool checkQueue);
	// On the window's thread: carries out the input and the window's own messages (the
	// pointer, keys, updates, viewport moves, frame changes, activation). False for others.
	bool dispatch(BMessage* message);

	bool shown = false;
	window_type type;
	uint32 flags;
	std::string titleText;
	BButton* defaultButton = nullptr;
	bool active = false;

	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
	};
	std::vector<Shortcut> shortcuts;

	// WindowPeer.
	void deliver_pointer(const PointerEvent& event) override;
	void deliver_key_down(const char* bytes, uint32_t modifiers, int32_t rawKey) override;
	void deliver_close_request() override;
	void deliver_activated(bool active) override;
	void scroll_to(int x, int y) override;
	void scroll_by(int dx, int dy) override;
	void deliver_moved(int left, int top) override;
	void deliver_screen_changed() override;
	void deliver_resized(int width, int height) override;
	std::mutex& surface_mutex() override { return fSurfaceMutex; }
	// What the backend shows: the front copy, which an update pass reaches only when it
	// ends.
	render::Surface surface() override { return fBuffer.front(); }
	render::IRect take_damage() override;
	int content_width() const override;
	int content_height() const override;
	int viewport_x() const override { return fViewX.load(); }
	int viewport_y() const override { return fViewY.load(); }
	std::string title() const override;
	void set_title(const char* title);
	int frame_left() const override { return fFrameLeft.load(); }
	int frame_top() const override { return fFrameTop.load(); }
	unsigned program_moves() const override { return fProgramMoves.load(); }
	bool resizable() const override;
	bool modal() const override;
	uint32_t view_color() const override { return fViewColor.load(); }
	bool centred() const override { return fCentred.load(); }
	// Taken when the window is first shown: a window without a menu bar is a dialog.
	void set_centred(bool centred) { fCentred = centred; }

	// The current update rectangle while a view's Draw runs (window coordinates).
	render::IRect drawClip;
	bool inUpdate = false;
	// Changes whenever what a view may draw could change (tree, geometry, viewport, the
	// update in progress); views keep their clipping until it does. Window's lock.
	uint64 geometry = 1;
	void geometry_changed() { geometry++; }
	// The drawing calls (a line, a rectangle, a batch of lines, a bitmap, a string) its
	// views made outside a picture's recording; window's lock. The tests read it.
	uint64 drawingCalls = 0;

private:
	void _Draw(BView* view, render::IRect region);
	void _DrawPopups(render::IRect invalid);
	BView* _ViewAt(BView* view, BPoint where);
	void _DispatchPointer(BMessage* message);
	void _DispatchKey(BMessage* message);
	void _Scroll(BMessage* message);
	void _Moved(BMessage* message);
	void _Resized(BMessage* message);
	void _Activated(BMessage* message);
	void _FollowMoves(bool follow);

	BWindow* fWindow;
	BView* fTopView;
	BRect fFrame;
	BView* fGrab = nullptr;
	bool fGrabFromPress = false;
	// A view holds the pointer with no press (an open menu): the backend was told that moves
	// with no button held matter to this window. Window's lock.
	bool fFollowingMoves = false;
	BView* fFocus = nullptr;
	BView* fLastMouseView = nullptr;

	// Views draw into the buffer's surface; the backend reads its front copy.
	mutable std::mutex fSurfaceMutex; // guards the buffer
	DrawBuffer fBuffer;
	// The open popups (window's lock); each draws into its own buffer.
	std::vector<std::unique_ptr<Popup>> fPopups;
	std::atomic<int> fViewX{0};
	std::atomic<int> fViewY{0};
	std::atomic<int> fContentW{0};
	std::atomic<int> fContentH{0};
	std::atomic<int> fFrameLeft{0};
	std::atomic<int> fFrameTop{0};
	std::atomic<unsigned> fProgramMoves{0};
	// The rows asked to stay in place (window's lock), and those that do: none when the
	// viewport is not taller than them. Set under the surface mutex.
	int fPinned = 0;
	std::atomic<int> fBand{0};
	std::atomic<bool> fCentred{false};
	// The surface's size, for the backend's pointer mapping (which takes no lock).
	std::atomic<int> fShownW{1};
	std::atomic<int> fShownH{1};
	// The size the window system gave the window, 0 when it gave none; window's lock.
	int fGivenW = 0;
	int fGivenH = 0;
	// The top view's colour, taken at each update pass.
	std::atomic<uint32_t> fViewColor{render::rgb(216, 216, 216)};
	render::IRect fInvalid; // guarded by the window's lock
	bool fUpdatePosted = false;
	bool fInPass = false; // an update pass is drawing (window's lock)

	// Latest pointer state as delivered, and the state GetMouse last answered.
	mutable std::mutex fPointerMutex; // also guards titleText
	BPoint fLatestWhere;
	uint32 fLatestButtons = 0;
	BPoint fCurrentWhere;
	uint32 fCurrentButtons = 0;
	// The first query inside a press hook answers the press itself, whatever is queued.
	bool fPressUnread = false;
	// A mouse sends up to 8,000 moves a second: at most one queued move is open, and it
	// reads the latest position when handled. Its number, 0 when none is (fPointerMutex).
	int32 fOpenMove = 0;
	int32 fMovesPosted = 0;
	// A view holds the pointer (an open menu, a press): moves with no button held matter.
	// Without, nothing in a window follows them and they are not posted at all.
	std::atomic<bool> fGrabbed{false};
};

} // namespace platform

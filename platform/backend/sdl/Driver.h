// One window system's part of the SDL backend, as a table of operations: shared code calls
// them and never asks which video driver it runs on.
#pragma once

#include "../../render/Surface.h"

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::sdl {

struct SdlWindow;

// A window manager's frame around a window's content, in display pixels.
struct Frame {
	int top = 0;
	int left = 0;
	int bottom = 0;
	int right = 0;
};

// What a window shows: its pixels copied from the peer's surface and put on the screen.
// Main thread only, but for what says otherwise.
class Canvas {
public:
	virtual ~Canvas() = default;
	// Before the peer's surface is locked; false when nothing can be shown now (and the
	// damage stays with the peer).
	virtual bool prepare() { return true; }
	// With the peer's surface mutex held: copies `damage` (surface coordinates; the whole
	// surface when `full`), each pixel as a scale x scale block, and where the window is
	// larger than the content, `fill` (0x00RRGGBB) around it: a centred window's content
	// (SdlWindow::centred) in the middle, any other's at the top-left. False when there is
	// nothing to show.
	virtual bool copy(const render::Surface& surface, render::IRect damage, bool full, int scale,
					  render::pixel fill) = 0;
	// Puts what copy() took on the screen.
	virtual void show(SdlWindow& window, int scale, render::pixel fill) = 0;
	// For tests: what the window shows, as 0x00RRGGBB in display pixels; false where it
	// cannot be read back.
	virtual bool read(std::vector<uint32_t>* /*pixels*/, int* /*width*/, int* /*height*/)
	{
		return false;
	}

	// The most bytes put() takes (4 a pixel); 0 where it cannot be called off the main
	// thread at all.
	virtual size_t put_bytes() const { return 0; }
	// From any thread, with the window's PresentShare mutex held: shows `pixels` (0x00RRGGBB,
	// `w` a row, `h` rows) at (x, y) of the window (display pixels) without what copy() took,
	// and in order with every show(); false when nothing was sent.
	virtual bool put(const uint32_t* /*pixels*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/)
	{
		return false;
	}
	// With the PresentShare mutex held, before the window goes: returns once the window
	// system has carried out every put().
	virtual void settle() {}
};

// Every operation runs on the main thread unless it says otherwise; a null one does nothing
// (or answers "not known").
struct Driver {
	// SDL's name for the video driver.
	const char* name;
	// Whether open menus can be windows of their own (override-redirect popups).
	bool popups;
	// Whether SDL_GetGlobalMouseState reads the server's own pointer, so that a release SDL
	// lost can be told from it. Where it answers SDL's own state, a release is never taken
	// for lost, nor a position taken from it.
	bool globalPointer;
	// The frame a window is taken to have before its window manager says (window units).
	Frame assumedFrame;
	// Flags for SDL_CreateWindow beyond hidden and resizable, for a window that is no popup.
	Uint32 windowFlags;
	// Whether the driver shows nothing on any screen (SDL's offscreen and dummy): taken only
	// where SDL_VIDEODRIVER names it, never as SDL's way out when no display answers.
	bool screenless;

	// Before SDL_Init, for every driver compiled in: the driver is not chosen yet.
	void (*beforeStart)();
	// After SDL_Init: the desktop's own scale setting; 0 where it says none.
	int (*desktopScale)();
	// After SDL_Init: the integer scale of the outputs a new window would be shown on, in
	// drawable pixels per window unit; 0 where it cannot be told or does not apply.
	int (*outputScale)();

	// The SDL window is made, not yet shown: fits it to its surface and makes what it shows
	// with. Null when the window cannot be used (it is then destroyed).
	std::unique_ptr<Canvas> (*makeCanvas)(SdlWindow& window, int scale);
	// After a window is made and given its owner (the first one lets a driver watch the
	// desktop through it).
	void (*windowMade)(SDL_Window* window);
	// The window's surface is now window.width x window.height: the SDL window follows.
	void (*fit)(SdlWindow& window, int scale);
	// Right before fit: `content` is what the window shows at its new size, for the window
	// system to paint what the resize lays bare with, so that no frame shows the window at
	// its new size without its picture; true when it took it. Null: it cannot.
	bool (*setBackdrop)(SDL_Window* window, const render::Surface& content, int scale);
	// The window has presented at its new size: what setBackdrop left goes.
	void (*clearBackdrop)(SDL_Window* window);
	// A window event of one of the backend's windows, before the shared handling.
	void (*windowEvent)(SdlWindow& window, const SDL_WindowEvent& event);
	// Destroys the SDL window and what SDL leaves of it in the window system. Null:
	// SDL_DestroyWindow alone.
	void (*destroyWindow)(SDL_Window* window);

	// The screen as the window system has it now, in window units, where SDL may still
	// answer the size it had at its start; false where it cannot be told.
	bool (*screenBounds)(SDL_Rect* bounds);

	// The frame the window manager draws around `window`; false while it is not known.
	bool (*frameExtents)(SDL_Window* window, Frame* frame);
	// Makes `window` belong to `owner` before it is first shown: kept above it, and modal
	// for it when `modal`.
	void (*setOwner)(SDL_Window* window, SDL_Window* owner, bool modal);
	// Makes `window` a main window, belonging to no other, before it is first shown: undoes
	// what SDL may have marked it as.
	void (*setMain)(SDL_Window* window);
	// The pointer relative to the window's top-left as the server has it now, in display
	// pixels; false where the driver cannot read it (SDL's global state is taken instead).
	bool (*pointerIn)(SDL_Window* window, int* x, int* y);
	// Whether the window system sends every move of the pointer over `window` (true) or only
	// those made with a button held (false). The backend asks for every move only while a
	// window follows moves with no button held (an open menu); each window is told as it is
	// made and whenever that changes.
	void (*selectMoves)(SDL_Window* window, bool every);
	// The window and the position in it (in SDL's window units, as its events have them) at
	// which the window system reported the press or release of `button` (SDL's number) that
	// SDL passes on now. SDL gives a button event the position of the last move it saw,
	// which is old where moves are sent only with a button held. False where the driver
	// does not know: SDL's event is taken as it is.
	bool (*buttonReport)(Uint8 button, bool down, SDL_Window** window, int* x, int* y);
	// The window's content's top-left on the screen as the window system has it now, in
	// display pixels; false where the driver cannot read it (SDL's moves are taken alone).
	bool (*windowOrigin)(SDL_Window* window, int* x, int* y);
	// From a thread other than the main one: the clipboard's first `limit` bytes, read
	// without the main thread; nothing when it cannot be read. Null: the driver reads it
	// through SDL on the main thread.
	std::optional<std::string> (*readClipboard)(size_t limit);
	// The same for the PRIMARY selection. Null: the process's own copy serves.
	std::optional<std::string> (*readPrimary)(size_t limit);
	// Whether the window system has a PRIMARY selection that SDL offers other programs. False:
	// the process's own copy serves alone, and SDL is not handed it, since without a window
	// system's selection SDL keeps a copy of its own that it never frees.
	bool primarySelection;
	// Whether SDL's message boxes reach the player on this window system (false: one would
	// show nowhere, or wait on a display that no one sees).
	bool messageBoxes;
	// The file descriptor of the connection that SDL reads the window system's events from,
	// for the main thread to poll beside its wakes' own; -1 while it is not known. Null:
	// the main thread waits in SDL, and wakes are SDL events.
	int (*eventFd)();
	// Right before that poll: sends what is buffered to the window system, and answers
	// whether events were read from the connection already (in a reply's wait), which the
	// poll would not see.
	bool (*eventsRead)();
};

// The table for SDL's current video driver (one for any driver without its own). After
// SDL_Init.
const Driver& current_driver();
// Calls every compiled driver's beforeStart.
void prepare_drivers();

// The drivers: x11/, wayland/, offscreen/ (offscreen also serves SDL's dummy driver).
extern const Driver kX11Driver;
extern const Driver kWaylandDriver;
extern const Driver kOffscreenDriver;

} // namespace platform::sdl

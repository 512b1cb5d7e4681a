// What the SDL backend does through Xlib on X11 alone: the window manager's frame, a window's
// owner, the desktop's geometry changes, what SDL leaves of a window, and the resource
// database's DPI.
#pragma once

#include <SDL.h>

namespace platform::sdl {
struct Frame;
}

namespace platform::sdl::x11 {

// The frame the window manager says it draws (_NET_FRAME_EXTENTS); where it never says (twm,
// ctwm), the frame it put the window in, measured. False when there is none (no window
// manager) or it is not known yet.
bool frame_extents(SDL_Window* window, Frame* frame);

// Marks `window` as belonging to `owner` (WM_TRANSIENT_FOR): the window manager keeps it
// above its owner and out of the task bar. Before the window is first shown.
void set_transient_for(SDL_Window* window, SDL_Window* owner);

// Takes away the WM_TRANSIENT_FOR that SDL 2.26 gives every window, the root window as its
// owner, on a server without the _MOTIF_WM_HINTS atom (a bare X server): twm and others
// then draw no title bar, so the player can neither move nor close the window. Before the
// window is first shown.
void clear_transient_for(SDL_Window* window);

// Where the window manager does not say its frames, a position asked for the window is its
// content's own (static gravity), as SDL takes it; otherwise such a window manager places
// the frame there and the content lands lower by the title bar. Before the window is shown.
void keep_content_in_place(SDL_Window* window);

// Makes a window that the player cannot resize `width` x `height` large and leaves it where
// it is: its size hints first (a window manager keeps a window to them), then the size
// alone. SDL 2.26 also moves such a window to where it thinks its content is, which a window
// manager without _NET_FRAME_EXTENTS (twm, ctwm) takes for the frame's place, so that every
// resize walked the window down by the title bar. False when `window` is not an X11 one.
bool resize_in_place(SDL_Window* window, int width, int height);

// The window's top-left on the screen as the X server has it now. SDL learns of a move from
// the window manager's ConfigureNotify, which weston's Xwayland window manager sends neither
// before its first configure nor for a drag. False when `window` is not an X11 one.
bool window_origin(SDL_Window* window, int* x, int* y);

// Makes SDL pass on the X events that change the usable area (_NET_WORKAREA on the root
// window, or the root window's own size) or a window's frame (_NET_FRAME_EXTENTS) as
// SDL_SYSWMEVENT, and drops every other such event before it is queued. `window` is any
// window of the display. Once.
void watch_desktop(SDL_Window* window);

// The connection's file descriptor that SDL reads the display's events from; -1 before
// watch_desktop().
int connection_fd();

// Flushes the requests buffered for the display and answers whether Xlib holds events read
// from the connection already (during a reply's wait), which polling it would not show.
bool events_read();

// The root window's size now (xrandr changes it; SDL 2.26 follows only a window manager's
// work area); false before watch_desktop().
bool screen_bounds(SDL_Rect* bounds);

// Destroys the SDL window and the colormap that SDL 2.26 makes for every X window it
// creates and never frees: the X server would keep it for as long as the game runs.
void destroy_window(SDL_Window* window);

// The Xft.dpi of the display's resource database (what desktops set for their scale), read
// on a connection of its own; 0 when it is not set or is no number.
float resource_dpi();

} // namespace platform::sdl::x11

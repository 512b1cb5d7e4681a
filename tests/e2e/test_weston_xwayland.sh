#!/usr/bin/env bash
# The game on SDL's X11 driver through weston's Xwayland (weston nested in the test's Xvfb):
# weston's window manager says neither where it first puts a window nor where a drag takes
# it, and the game's menus open under their titles all the same, before any level change and
# after the player drags the window by its title bar.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require weston Xwayland xwininfo
e2e_start_xvfb 1280x1024
HOST=$DISPLAY

WL_RUNTIME=$E2E_RUN/weston
mkdir -m 700 "$WL_RUNTIME"
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
	>"$E2E_OUT/weston.ini"
XDG_RUNTIME_DIR=$WL_RUNTIME e2e_start weston weston --config="$E2E_OUT/weston.ini" \
	--backend=x11-backend.so --use-pixman --socket=fw-xwayland --width=1024 --height=768 \
	--idle-time=0 --xwayland
WL_PID=$E2E_PID

# xwayland_ready: weston shows its window and has said its X display (sets WL_WINDOW, XDISPLAY).
xwayland_ready()
{
	WL_WINDOW=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -1) || true
	XDISPLAY=$(grep -ho 'xserver listening on display :[0-9]*' "$E2E_OUT"/weston.{out,err} 2>/dev/null |
		head -1 | grep -o ':[0-9]*$') || true
	[ -n "$WL_WINDOW" ] && [ -n "$XDISPLAY" ] && return 0
	e2e_running "$WL_PID" || e2e_fail "weston did not start: $(tail -5 "$E2E_OUT/weston.err")"
	return 1
}
e2e_wait_until 10 xwayland_ready || e2e_fail "weston showed no window or X display within 10 s"
read -r WL_X WL_Y _ _ <<<"$(e2e_geometry "$WL_WINDOW")"
# Weston's pointer takes the X pointer's place where that enters weston's window, and inside
# only follows its steps, stopped at the output's edges (where the two part until the next
# entry): the drag below enters from just past the window's corner.

# On the Xwayland display from here on; the host's for weston's own pointer.
export DISPLAY=$XDISPLAY
game_start game

# content WINDOW: sets X Y W H, the window's content on weston's output.
content()
{
	read -r X Y W H <<<"$(xwininfo -id "$1" | awk '
		/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
		/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }')"
}

# menu_open: the game shows a window besides its main one (sets MENU).
menu_open()
{
	local id
	for id in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		[ "$id" = "$GAME_WINDOW" ] || MENU=$id
	done
	[ -n "$MENU" ]
}

# menu_open_now: the menu that menu_open found is still shown.
# menu_under_title WHEN: a click on "Game" opens its menu at the bar's left end below it.
menu_under_title()
{
	content "$GAME_WINDOW"
	local left=$X top=$Y
	xdotool mousemove --window "$GAME_WINDOW" 20 10 click 1
	MENU=
	e2e_wait_until 5 menu_open || e2e_fail "$1: the Game menu did not open"
	# Weston's window manager may still be placing the window when the click comes (seen
	# under a loaded machine): the menu belongs under the window where it is now.
	content "$GAME_WINDOW"
	[ "$X $Y" = "$left $top" ] || e2e_log "$1: the window moved from $left,$top to $X,$Y"
	left=$X top=$Y
	content "$MENU"
	[ "$X $Y" = "$((left + 2)) $((top + GAME_TOP))" ] ||
		e2e_fail "$1: the menu of the window at $left,$top opened at $X,$Y, not at $((left + 2)),$((top + GAME_TOP))"
	xdotool key Escape
	e2e_wait_until 5 e2e_not menu_open_now || e2e_fail "$1: Escape left the menu open"
	e2e_log "$1: the menu opened under its title at $X,$Y"
}

menu_open_now()
{
	[ -n "$MENU" ] && xwininfo -id "$MENU" 2>/dev/null | grep -q 'IsViewable'
}

# framed: weston's window manager has put the main window in its frame.
framed()
{
	local parent root
	parent=$(xwininfo -children -id "$GAME_WINDOW" | awk '/Parent window id/ { print $4 }')
	root=$(xwininfo -root | awk '/Window id/ { print $4 }')
	[ -n "$parent" ] && [ "$parent" != "$root" ]
}
e2e_wait_until 10 framed || e2e_fail "weston's window manager did not frame the main window"
menu_under_title "at the start"

# A drag of the title bar by weston's own pointer, driven on the host display.
content "$GAME_WINDOW"
START="$X $Y"
DISPLAY=$HOST xdotool mousemove $((WL_X + 1024)) $((WL_Y + 768)) mousemove $((WL_X + X + 50)) $((WL_Y + Y - 12))
sleep 0.2
DISPLAY=$HOST xdotool mousedown 1
for _ in 1 2 3 4 5 6 7 8 9 10; do
	DISPLAY=$HOST xdotool mousemove_relative 20 10
	sleep 0.03
done
DISPLAY=$HOST xdotool mouseup 1
moved()
{
	content "$GAME_WINDOW"
	[ "$X $Y" != "$START" ]
}
e2e_wait_until 5 moved || e2e_fail "the drag did not move the window from $START"
e2e_log "the drag moved the window from $START to $X,$Y"
menu_under_title "after the drag"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_pass

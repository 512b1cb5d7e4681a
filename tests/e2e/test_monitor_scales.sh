#!/usr/bin/env bash
# Two monitors of different scales: the game on GNOME's compositor (mutter nested in the test's
# Xvfb) with an 800 x 600 monitor at scale 1 and another at scale 2 right of it, moved from one
# to the other and back by GNOME's keys for that (Super+Shift+Right and Left). As a Wayland
# client the window keeps its size in window units and is drawn at each monitor's scale: the
# X11 window's pixels on the first, each pixel a 2 x 2 block on the second (never the picture
# of one scale on the other: at the largest scale on the first it was twice its size there and
# cut off); a board too large for the second has a viewport that fits it. Through Xwayland,
# which mutter shows unscaled on both, the window stays whole, and its Game menu opens under
# its title and its custom dialog opens on the second. A right click flags the cell under the
# pointer on both monitors, before and after the moves.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/mutter.sh"

e2e_require_tools
e2e_require_built "$E2E_FIND_IMAGE"
e2e_require mutter dbus-run-session Xwayland xwininfo
e2e_start_xvfb 1700x700

WL_FLAGS=("3 0" "5 6" "1 4")
wl_board_refs
for n in 0 1 2 3; do
	convert "$E2E_OUT/x11-board-$n.png" -filter point -resize 200% "$E2E_OUT/x2-board-$n.png"
done

mutter_start mutter MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 MUTTER_DEBUG_DUMMY_MONITOR_SCALES=1,2
[ "$MUTTER_W $MUTTER_H" = "1600 600" ] || e2e_fail "mutter's two monitors make a ${MUTTER_W}x$MUTTER_H window"
FIRST=800
PARK=mutter_park
POINT=mutter_point

# mutter_point X Y SX SY: mutter's pointer at (X, Y); it takes the X pointer's place as it is.
mutter_point()
{
	xdotool mousemove "$1" "$2"
}

# flag N SCALE CELL_X CELL_Y X Y: a right click on a cell of the window whose content is at
# (X, Y) on a monitor of SCALE shows xSCALE-board-N.png at the board's place.
flag()
{
	local sx=$((12 + 16 * $3 + 8)) sy=$((BOARD_TOP + 16 * $4 + 8))
	$POINT $(($5 + $2 * sx)) $(($6 + $2 * sy)) "$sx" "$sy"
	xdotool click 3
	$PARK
	wl_wait_at "$E2E_OUT/x$2-board-$1.png" "$5" $(($6 + $2 * BOARD_TOP)) "at scale $2 the right click on cell ($3, $4)"
}

# on_monitor FIRST|SECOND X: X lies on that monitor.
on_monitor()
{
	if [ "$1" = first ]; then
		(($2 < FIRST))
	else
		(($2 >= FIRST))
	fi
}

# As a Wayland client, started on the first monitor (mutter places a new window on the one
# under the pointer).
mutter_park "$FIRST"
mutter_game wl
wl_wait_shown "$E2E_OUT/x11-start.png"
on_monitor first "$AT_X" || e2e_fail "the window started at ($AT_X, $AT_Y), not on the first monitor"
# The board part of the shot is x1-board-N.png there.
for n in 0 1 2 3; do
	cp "$E2E_OUT/x11-board-$n.png" "$E2E_OUT/x1-board-$n.png"
done
flag 1 1 3 0 "$AT_X" "$AT_Y"
e2e_log "on the monitor of scale 1 at ($AT_X, $AT_Y): the X11 window's pixels; a right click flagged the cell under the pointer"

xdotool key super+shift+Right
wl_wait_shown "$E2E_OUT/x2-board-1.png"
on_monitor second "$AT_X" || e2e_fail "Super+Shift+Right: the 2x board is at ($AT_X, $AT_Y), not on the second monitor"
X=$AT_X
Y=$((AT_Y - 2 * BOARD_TOP))
# The menu bar at the top too: the window is whole at scale 2, not cut at its 1x size.
convert "$E2E_OUT/x11-start.png" -crop "${GAME_W}x$GAME_TOP+0+0" +repage \
	-filter point -resize 200% "$E2E_OUT/x2-menu-bar.png"
wl_wait_at "$E2E_OUT/x2-menu-bar.png" "$X" "$Y" "on the monitor of scale 2 the menu bar"
flag 2 2 5 6 "$X" "$Y"
e2e_log "on the monitor of scale 2 at ($X, $Y): drawn at 2; a right click flagged the cell under the pointer"

xdotool key super+shift+Left
wl_wait_shown "$E2E_OUT/x1-board-2.png"
on_monitor first "$AT_X" || e2e_fail "Super+Shift+Left: the board is at ($AT_X, $AT_Y), not on the first monitor"
flag 3 1 1 4 "$AT_X" $((AT_Y - BOARD_TOP))
e2e_log "back on the monitor of scale 1: drawn at 1 again; a right click flagged the cell under the pointer"

# A board larger than the second monitor (Expert, 504 x 343 units, on its 400 x 300): the
# window's viewport fits the monitor it is on, less a title bar and a panel (80 units), and
# the whole board is shown again back on the first. Its size in units is the one the game
# last told mutter (libdecor's title bar, 24 units, included).
# max_size_is W H: the game last told mutter that its window is at most W x H units.
max_size_is()
{
	SIZE=$(grep -o 'xdg_toplevel@[0-9]*\.set_max_size([0-9]*, [0-9]*)' "$E2E_OUT/wl.err" | tail -1 |
		sed 's/.*(//; s/, / /; s/)//')
	[ "$SIZE" = "$1 $2" ]
}
xdotool key ctrl+3
e2e_wait_until 5 max_size_is 504 367 || e2e_fail "Expert on the first monitor: the window is $SIZE units"
xdotool key super+shift+Right
e2e_wait_until 5 max_size_is 400 244 ||
	e2e_fail "Expert on the second monitor (400 x 300 units): the window is $SIZE units, not 400 x 244"
convert "$E2E_OUT/x2-menu-bar.png" -crop "200x$((2 * GAME_TOP))+0+0" +repage "$E2E_OUT/x2-menu-bar-left.png"
wl_wait_shown "$E2E_OUT/x2-menu-bar-left.png"
on_monitor second "$AT_X" || e2e_fail "Expert's window moved to ($AT_X, $AT_Y), not onto the second monitor"
xdotool key super+shift+Left
e2e_wait_until 5 max_size_is 504 367 || e2e_fail "Expert back on the first monitor: the window is $SIZE units"
e2e_log "Expert: a viewport of 400 x 220 units on the second monitor, the whole board back on the first"
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game" 10

# Through Xwayland.
content()
{
	read -r X Y W H <<<"$(mutter_x e2e_where "$1")"
}
# on_monitor_at FIRST|SECOND: the game's window is on that monitor; sets X, Y, W, H.
on_monitor_at()
{
	content "$GAME_WINDOW"
	on_monitor "$1" "$X"
}
mutter_park "$FIRST"
mutter_x11_game x11-on-mutter
e2e_wait_until 5 on_monitor_at first || e2e_fail "through Xwayland the window started at $X,$Y, not on the first monitor"
wl_wait_at "$E2E_OUT/x11-start.png" "$X" "$Y" "through Xwayland the window"
flag 1 1 3 0 "$X" "$Y"
xdotool key super+shift+Right
e2e_wait_until 5 on_monitor_at second || e2e_fail "Super+Shift+Right: through Xwayland the window is at $X,$Y, not on the second monitor"
[ "$W $H" = "$GAME_W $GAME_H" ] || e2e_fail "on the second monitor the window is ${W}x$H"
wl_wait_at "$E2E_OUT/x1-board-1.png" "$X" $((Y + BOARD_TOP)) "through Xwayland on the second monitor the board"
WIN_X=$X
WIN_Y=$Y
xdotool mousemove $((WIN_X + 20)) $((WIN_Y + 10)) click 1
mutter_park
e2e_wait_until 5 wl_x11_menu "$GAME_WINDOW" mutter_x || e2e_fail "the Game menu did not open"
content "$MENU"
[ "$X $Y" = "$((WIN_X + 2)) $((WIN_Y + GAME_TOP))" ] ||
	e2e_fail "the Game menu of the window at $WIN_X,$WIN_Y opened at $X,$Y, not under its title"
xdotool key Escape
flag 2 1 5 6 "$WIN_X" "$WIN_Y"
xdotool key super+shift+Left
e2e_wait_until 5 on_monitor_at first || e2e_fail "Super+Shift+Left: through Xwayland the window is at $X,$Y, not on the first monitor"
flag 3 1 1 4 "$X" "$Y"
e2e_log "through Xwayland: whole on both monitors, the Game menu under its title on the second, each flag under the pointer"
# The custom dialog, which the game places as on one screen, opens on the main window's
# monitor; closed, it starts a new board of its size (Beginner's).
xdotool key super+shift+Right
e2e_wait_until 5 on_monitor_at second || e2e_fail "Super+Shift+Right again: the window is at $X,$Y"
WIN_X=$X
WIN_Y=$Y
xdotool key ctrl+4
e2e_wait_until 10 mutter_x e2e_window_shown "Custom Board" "$GAME_PID" || e2e_fail "Ctrl+4 opened no dialog"
DIALOG=$E2E_WINDOW
content "$DIALOG"
on_monitor second "$X" || e2e_fail "the custom dialog of the window on the second monitor opened at $X,$Y"
e2e_log "the custom dialog opened on the second monitor too, at $X,$Y"
mutter_x "$E2E_WM_CLOSE" "$DIALOG" || e2e_fail "could not close the dialog"
wl_wait_at "$E2E_OUT/x1-board-0.png" "$WIN_X" $((WIN_Y + BOARD_TOP)) "the dialog closed"
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game on Xwayland"

kill "$MUTTER_PID"
e2e_wait_exit "$MUTTER_SESSION_PID" 10

# weston's X backend with two outputs of 400 x 300 units, at scales 1 and 2, each an X window
# of its own, the second moved right of the first in the Xvfb. weston shows a new window on the
# output under its pointer, and stops its pointer at an output's edge (a window dragged across
# stays on both): a game is started on each.
WL_RUNTIME=$E2E_RUN/runtime-weston
mkdir -m 700 "$WL_RUNTIME"
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n[output]\nname=X1\nscale=1\n[output]\nname=X2\nscale=2\n' \
	>"$E2E_OUT/weston.ini"
XDG_RUNTIME_DIR=$WL_RUNTIME e2e_start weston weston --config="$E2E_OUT/weston.ini" \
	--backend=x11-backend.so --use-pixman --socket=fw-weston --width=400 --height=300 \
	--output-count=2 --idle-time=0
WESTON_PID=$E2E_PID
# weston_output NAME: sets OUTPUT to the X window of weston's output NAME.
weston_output()
{
	e2e_running "$WESTON_PID" || e2e_fail "weston did not start: $(tail -5 "$E2E_OUT/weston.err" | tr '\n' '|')"
	OUTPUT=$(xwininfo -root -children | awk -v name="\"Weston Compositor - $1\":" '$2 " " $3 " " $4 " " $5 == name { print $1 }')
	[ -n "$OUTPUT" ] && [ -S "$WL_RUNTIME/fw-weston" ]
}
e2e_wait_until 10 weston_output X1 || e2e_fail "weston showed no output X1 within 10 s"
X1=$OUTPUT
e2e_wait_until 10 weston_output X2 || e2e_fail "weston showed no output X2 within 10 s"
X2=$OUTPUT
xdotool windowmove --sync "$X2" 400 0
# weston_game NAME OUTPUT: the game started with weston's pointer on the panel of OUTPUT's X
# window at PARK_X (weston places a new window on the output under its pointer). That window
# has the X focus, which weston gives a new window only while it has it. Weston's pointer is
# placed by wl_point (wayland.sh): entered from (WL_OUT_X, WL_OUT_Y), off both outputs, and
# heard of by the game (WAYLAND_DEBUG=client) where it must be before a click.
weston_game()
{
	WL_LOG=
	weston_park
	xdotool windowfocus --sync "$2"
	wl_game "$1" "$WL_RUNTIME" fw-weston
}
weston_park()
{
	wl_point "$PARK_X" 4 off
}
WL_OUT_X=1650
WL_OUT_Y=650
PARK=weston_park
POINT=wl_point
PARK_X=1190
weston_game weston-2 "$X2"
wl_wait_shown "$E2E_OUT/x2-board-0.png"
((AT_X >= 400)) || e2e_fail "on weston the window started with the pointer on the output of scale 2 is at ($AT_X, $AT_Y)"
flag 1 2 3 0 "$AT_X" $((AT_Y - 2 * BOARD_TOP))
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game on weston's output of scale 2" 10
PARK_X=390
weston_game weston-1 "$X1"
wl_wait_shown "$E2E_OUT/x11-start.png"
((AT_X < 400)) || e2e_fail "on weston the window started with the pointer on the output of scale 1 is at ($AT_X, $AT_Y)"
flag 1 1 3 0 "$AT_X" "$AT_Y"
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game on weston's output of scale 1" 10
e2e_log "on weston: started on the output of scale 2 drawn at 2, on the one of scale 1 at 1; each flag under the pointer"
e2e_stop "$WESTON_PID" 10
e2e_pass

#!/usr/bin/env bash
# The game on GNOME's compositor (mutter nested in the test's Xvfb), as a Wayland client and
# through mutter's Xwayland. Each time the window shows whole (the X11 window's pixels), its
# Game menu opens under its title, and a right click flags the cell under the pointer. mutter
# offers no maximize to a window of one size: Super+Up leaves it as it is, and where it
# maximizes all the same (the maximize button that libdecor draws on every Wayland window),
# the window, a dialog too, comes back to its own size and place, its content there, never a
# blank expanse.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/mutter.sh"

e2e_require_tools
e2e_require_built "$E2E_FIND_IMAGE"
e2e_require mutter dbus-run-session Xwayland xprop xwininfo
e2e_start_xvfb 1024x768

WL_FLAGS=("3 0" "5 6" "1 4")
wl_board_refs
# The custom dialog, to find on mutter's screen.
game_start x11-dialog
wl_dialog_ref
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the X11 reference"

mutter_start mutter
mutter_park

# flag N CELL_X CELL_Y X Y: a right click on a cell of the window whose content is at (X, Y)
# shows x11-board-N.png at the board's place.
flag()
{
	xdotool mousemove $(($4 + 12 + 16 * $2 + 8)) $(($5 + BOARD_TOP + 16 * $3 + 8)) click 3
	mutter_park
	wl_wait_at "$E2E_OUT/x11-board-$1.png" "$4" $(($5 + BOARD_TOP)) "the right click on cell ($2, $3)"
}

# maximized: how many configures mutter has sent that make a window as large as its monitor.
maximized()
{
	grep -c "xdg_toplevel@[0-9]*\.configure($MUTTER_W, $MUTTER_H," "$E2E_OUT/wl.err" || true
}

# restored N: the game has asked N times to be restored.
restored()
{
	[ "$(grep -c -- '-> xdg_toplevel@[0-9]*\.unset_maximized()' "$E2E_OUT/wl.err")" -ge "$1" ]
}

# As a Wayland client.
mutter_game wl
wl_wait_shown "$E2E_OUT/x11-start.png"
WIN_X=$AT_X
WIN_Y=$AT_Y
e2e_log "the window shows whole (the X11 window's pixels) at ($WIN_X, $WIN_Y)"
xdotool mousemove $((WIN_X + 20)) $((WIN_Y + 10)) click 1
mutter_park
wl_wait_at "$E2E_OUT/x11-menu.png" $((WIN_X + 2)) $((WIN_Y + GAME_TOP)) "the Game menu"
xdotool key Escape
wl_wait_at "$E2E_OUT/x11-start.png" "$WIN_X" "$WIN_Y" "Escape"
e2e_log "the Game menu opened under its title"

# Super+Up is GNOME's maximize: not for a window of one size.
xdotool key super+Up
flag 1 3 0 "$WIN_X" "$WIN_Y"
[ "$(maximized)" = 0 ] || e2e_fail "Super+Up maximized the window"
e2e_log "Super+Up left the window as it is; a right click flagged the cell under the pointer"

# libdecor's maximize button, left of the close box.
xdotool mousemove $((WIN_X + GAME_W - 48)) $((WIN_Y - 12)) click 1
mutter_park
e2e_wait_until --every 0.1 10 restored 1 || e2e_fail "maximized by its button, the window never asked to be restored"
[ "$(maximized)" -ge 1 ] || e2e_fail "the maximize button did not maximize the window"
wl_wait_at "$E2E_OUT/x11-board-1.png" "$WIN_X" $((WIN_Y + BOARD_TOP)) "maximized by its button and restored"
flag 2 5 6 "$WIN_X" "$WIN_Y"
flag 3 1 4 "$WIN_X" "$WIN_Y"
e2e_log "maximized by its button: back at its own size and place, right clicks flagged the cells under the pointer"

xdotool key ctrl+4
wl_wait_shown "$E2E_OUT/x11-dialog-okay.png"
DIALOG_X=$AT_X
DIALOG_Y=$((AT_Y + 40 - DIALOG_H))
xdotool key super+Up
sleep 0.5
wl_wait_at "$E2E_OUT/x11-dialog-okay.png" "$DIALOG_X" $((DIALOG_Y + DIALOG_H - 40)) "Super+Up on the dialog"
before=$(maximized)
xdotool mousemove $((DIALOG_X + DIALOG_W - 48)) $((DIALOG_Y - 12)) click 1
mutter_park
e2e_wait_until --every 0.1 10 restored 2 || e2e_fail "maximized by its button, the dialog never asked to be restored"
(($(maximized) > before)) || e2e_fail "the dialog's maximize button did not maximize it"
wl_wait_at "$E2E_OUT/x11-dialog-okay.png" "$DIALOG_X" $((DIALOG_Y + DIALOG_H - 40)) "the dialog maximized and restored"
convert "$E2E_OUT/x11-dialog-okay.png" -depth 8 "ppm:$E2E_OUT/dialog-okay.ppm"
xdotool mousemove $((DIALOG_X + 145)) $((DIALOG_Y + 117)) click 1
mutter_park
e2e_wait_until --every 0.1 10 e2e_not wl_shown "$E2E_OUT/dialog-okay.ppm" ||
	e2e_fail "\"Okay\" of the restored dialog did not close it"
# "Okay" starts a new board of the dialog's size, Beginner's.
wl_wait_at "$E2E_OUT/x11-board-0.png" "$WIN_X" $((WIN_Y + BOARD_TOP)) "\"Okay\" of the restored dialog"
e2e_log "the dialog: Super+Up left it, its maximize button brought it back to its place, \"Okay\" answers there"

# The close box, at the right end of the title bar.
xdotool mousemove $((WIN_X + GAME_W - 16)) $((WIN_Y - 12)) click 1
e2e_expect_exit "$GAME_PID" 0 "the close box ended the game" 10
mutter_park

# Through Xwayland: mutter's own title bar, which has no maximize button for a window of one
# size.
mutter_x11_game x11-on-mutter
content()
{
	read -r X Y W H <<<"$(mutter_x e2e_where "$1")"
}
content "$GAME_WINDOW"
wl_wait_at "$E2E_OUT/x11-start.png" "$X" "$Y" "through Xwayland the window"
WIN_X=$X
WIN_Y=$Y
mutter_x xprop -id "$GAME_WINDOW" _NET_WM_ALLOWED_ACTIONS >"$E2E_OUT/actions.txt"
grep -q _NET_WM_ACTION_CLOSE "$E2E_OUT/actions.txt" || e2e_fail "mutter tells no actions: $(cat "$E2E_OUT/actions.txt")"
! grep -q _NET_WM_ACTION_MAXIMIZE "$E2E_OUT/actions.txt" ||
	e2e_fail "mutter offers to maximize the window: $(cat "$E2E_OUT/actions.txt")"
xdotool mousemove $((WIN_X + 20)) $((WIN_Y + 10)) click 1
mutter_park
e2e_wait_until 5 wl_x11_menu "$GAME_WINDOW" mutter_x || e2e_fail "the Game menu did not open"
content "$MENU"
[ "$X $Y" = "$((WIN_X + 2)) $((WIN_Y + GAME_TOP))" ] ||
	e2e_fail "the Game menu of the window at $WIN_X,$WIN_Y opened at $X,$Y, not under its title"
wl_wait_at "$E2E_OUT/x11-menu.png" "$X" "$Y" "the Game menu"
xdotool key Escape
xdotool key super+Up
flag 1 3 0 "$WIN_X" "$WIN_Y"
content "$GAME_WINDOW"
[ "$X $Y $W $H" = "$WIN_X $WIN_Y $GAME_W $GAME_H" ] || e2e_fail "after Super+Up the window is ${W}x$H at $X,$Y"
e2e_log "through Xwayland: shown whole, no maximize, the Game menu under its title, the flag under the pointer"
# Alt+F4, mutter's own key for closing a window: its key bindings have the keys (Super+Up too).
xdotool key alt+F4
e2e_expect_exit "$GAME_PID" 0 "mutter's Alt+F4 ended the game on Xwayland"

kill "$MUTTER_PID"
e2e_wait_exit "$MUTTER_SESSION_PID" 10
e2e_pass

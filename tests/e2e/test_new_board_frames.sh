#!/usr/bin/env bash
# A new board under Xvfb, with no window manager: every frame the X server shows of the main
# window from a level's key, or a click on the custom dialog's "Okay", until it is still
# (fw_board_watch, read back whole through MIT-SHM). The first frame at the new size is the
# whole new board: never black where the window grew, never part of the picture, whether
# the window grows, shrinks, or grows past the screen's edge.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_BOARD_WATCH"
e2e_start_xvfb 1280x1024

game_start frames
SIZE=${GAME_W}x$GAME_H
xdotool windowfocus --sync "$GAME_WINDOW"

# watch WHAT ARGS...: one change, which must end at another size than the one before and
# show no bad frame on the way. A sanitizer build may take long to draw: the watch goes on
# until the window has been still for 1.5 s.
SIZE=
watch()
{
	local what=$1 line
	shift
	line=$("$E2E_BOARD_WATCH" Fieldwarden "$@" still 1500) || e2e_fail "$what: the watch failed"
	e2e_log "$what: $line"
	[[ $line =~ black\ 0\ partial\ 0\ painted\ [0-9.]+\ size\ ([0-9]+x[0-9]+)$ ]] ||
		e2e_fail "$what: $line"
	[ "${BASH_REMATCH[1]}" != "$SIZE" ] || e2e_fail "$what: still ${SIZE}: $line"
	SIZE=${BASH_REMATCH[1]}
}

for level in 3 1 2 3 2 1; do
	watch "level $level" key "$level"
done
# 100 x 100 is larger than the screen: a viewport at the screen's size, moved onto it.
game_key ctrl+4
e2e_wait_window "Custom Board" "$GAME_PID"
dialog=$E2E_WINDOW
for field in "20 100" "50 100" "80 10"; do
	read -r y text <<<"$field"
	xdotool mousemove --window "$dialog" 150 "$y" click 1
	xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "$text"
done
read -r dx dy dw dh <<<"$(e2e_geometry "$dialog")"
# Where the dialog lay over the window, its closing is not the board's frame.
watch "custom 100 x 100" click $((dx + 145)) $((dy + 117)) ignore "$dx" "$dy" "$dw" "$dh"
xdotool windowfocus --sync "$GAME_WINDOW"
watch "back to Beginner" key 1
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q"
e2e_pass

#!/usr/bin/env bash
# Two monitors: the game on KDE's compositor (kwin_wayland, nested in the test's Xvfb) with two
# 800x600 outputs side by side, through its Xwayland, which shows them to X11 programs as two
# RandR outputs, as a two-monitor X session does. Moved to the second output, the main window
# stays there through three level changes, and its menu opens under its title there. With the
# second output unplugged, the window is back on the first, kept whole there by a level change,
# and its menu opens under its title there.
# (Xvfb alone has one output: xrandr --setmonitor splits it into monitors, which SDL 2.26 does
# not read as displays.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"
source "$(dirname "$0")/kwin.sh"

e2e_require_tools
e2e_require kwin_wayland dbus-run-session Xwayland wmctrl xrandr xwininfo
e2e_start_xvfb 2000x1000

# kwin runs this once Wayland and Xwayland are up: it tells the Xwayland display.
cat >"$E2E_RUN/report.sh" <<EOF
#!/bin/sh
echo "\$DISPLAY" >"$E2E_OUT/xwayland.tmp" && mv "$E2E_OUT/xwayland.tmp" "$E2E_OUT/xwayland"
EOF
chmod +x "$E2E_RUN/report.sh"
kwin_start kwin --width 800 --height 600 --output-count 2 --socket fw-kwin --no-lockscreen \
	--xwayland "$E2E_RUN/report.sh"
e2e_wait_until 20 test -s "$E2E_OUT/xwayland" ||
	e2e_fail "kwin started no Xwayland within 20 s: $(tail -n 5 "$E2E_OUT/kwin.err" | tr '\n' '|')"
HOST_DISPLAY=$DISPLAY
export DISPLAY=$(cat "$E2E_OUT/xwayland")

# two_outputs: Xwayland shows both outputs, the second right of the first.
two_outputs()
{
	xrandr 2>/dev/null | grep -q ' connected 800x600+800+0'
}
e2e_wait_until 10 two_outputs || e2e_fail "Xwayland has no second output: $(xrandr 2>&1 | tr '\n' '|')"

# content WINDOW: sets X Y, the top-left of the window's content on the screen.
content()
{
	read -r X Y _ _ <<<"$(e2e_where "$1")"
}

# at WINDOW X Y: the content's top-left is there.
at()
{
	content "$1"
	[ "$X $Y" = "$2 $3" ]
}

# Under LeakSanitizer, what SDL leaves of the unplugged output is told apart
# (tests/lsan-display-removed.supp); the last suppressions file named is the one taken.
if [ -n "${LSAN_OPTIONS:-}" ]; then
	cat "$(dirname "$0")/../lsan.supp" "$(dirname "$0")/../lsan-display-removed.supp" >"$E2E_OUT/lsan.supp"
	export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$E2E_OUT/lsan.supp"
fi
game_start game
content "$GAME_WINDOW"
# Where kwin puts the content when asked for its frame at (1000, 100).
wmctrl -i -r "$GAME_WINDOW" -e 0,1000,100,-1,-1
on_second()
{
	content "$GAME_WINDOW"
	((X >= 1000 && X < 1100 && Y >= 100 && Y < 200))
}
e2e_wait_until 5 on_second || e2e_fail "the window did not move to the second output: at $X,$Y"
START="$X $Y"
e2e_log "the main window is on the second output at $START"

game_levels_keep_place
e2e_log "three level changes kept it at $START"

# The "Game" menu: a window of its own, at the bar's left end below it.
xdotool mousemove --window "$GAME_WINDOW" 20 10 click 1
menu_shown()
{
	local id
	for id in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		[ "$id" != "$GAME_WINDOW" ] || continue
		MENU=$id
		return 0
	done
	return 1
}
e2e_wait_until 5 menu_shown || e2e_fail "the Game menu did not open"
read -r BX BY <<<"$START"
e2e_wait_until 5 at "$MENU" "$((BX + 2))" "$((BY + GAME_TOP))" ||
	e2e_fail "the Game menu of the window at $START opened at $X,$Y, not under its title at $((BX + 2)),$((BY + GAME_TOP))"
e2e_log "the Game menu opened at $X,$Y, under its title"
xdotool key Escape

# The second output unplugged: kwin takes an output away when its window in the Xvfb is closed
# (the later one of its two windows).
OUTPUT=$(DISPLAY=$HOST_DISPLAY xwininfo -root -children | awk '/KDE Wayland Compositor/ { print $1 }' | sort | tail -1)
[ -n "$OUTPUT" ] || e2e_fail "kwin shows no output window in the Xvfb"
DISPLAY=$HOST_DISPLAY "$E2E_WM_CLOSE" "$OUTPUT" || e2e_fail "could not close kwin's output window $OUTPUT"
one_output()
{
	! xrandr 2>/dev/null | grep -q ' connected 800x600+800+0'
}
e2e_wait_until 10 one_output || e2e_fail "the second output stayed: $(xrandr 2>&1 | tr '\n' '|')"
# whole_on_first WIDTH HEIGHT: the content, that large, lies on the first output.
whole_on_first()
{
	read -r X Y W H <<<"$(e2e_where "$GAME_WINDOW")"
	[ "$W $H" = "$1 $2" ] && ((X >= 0 && Y >= 0 && X + W <= 800 && Y + H <= 600))
}
e2e_wait_until 5 whole_on_first 152 215 ||
	e2e_fail "with the second output gone the window is ${W}x$H at $X,$Y, not on the first output"
e2e_log "the second output unplugged: the window is back on the first, at $X,$Y"
game_key ctrl+3
e2e_wait_until 5 whole_on_first 504 343 || e2e_fail "Expert on the first output: the window is ${W}x$H at $X,$Y"
BX=$X
BY=$Y
xdotool mousemove --window "$GAME_WINDOW" 20 10 click 1
e2e_wait_until 5 menu_shown || e2e_fail "the Game menu did not open on the first output"
e2e_wait_until 5 at "$MENU" "$((BX + 2))" "$((BY + GAME_TOP))" ||
	e2e_fail "the Game menu of the window at $BX,$BY opened at $X,$Y, not under its title at $((BX + 2)),$((BY + GAME_TOP))"
xdotool key Escape
e2e_log "Expert kept the window whole on the first output, its menu under its title at $X,$Y"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
# The session ends with kwin's signal for its status.
kill "$KWIN_PID"
e2e_wait_exit "$KWIN_SESSION_PID"
e2e_pass

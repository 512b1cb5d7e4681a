#!/usr/bin/env bash
# A real window on the SDL backend under Xvfb: exact pixels on screen, presses with exact
# view coordinates and button bits, keys with their modifiers, and the close box.
source "$(dirname "$0")/lib.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

# The shim fixes time(), which the game seeds its mines from.
FW_FAKE_TIME=1234567890 LD_PRELOAD=$E2E_FAKE_TIME e2e_start probe "$E2E_PROBE"
PROBE=$E2E_PID
e2e_wait_line "$E2E_OUT/probe.out" '^time 1234567890$'
e2e_wait_window Probe "$PROBE"
W=$E2E_WINDOW

read -r X Y WIDTH HEIGHT <<<"$(e2e_geometry "$W")"
[ "$X $Y $WIDTH $HEIGHT" = "40 30 80 60" ] ||
	e2e_fail "window at $X,$Y size ${WIDTH}x$HEIGHT, expected 40,30 size 80x60"

# icon_is "WIDTH HEIGHT PIXEL PIXEL": the window's icon (fw_wm_icon); sets icon to what it is.
icon_is()
{
	icon=$("$E2E_WM_ICON" "$W")
	[ "$icon" = "$1" ]
}

# The window icon, set before the window existed, and replaced while it is shown.
icon_is "16 16 ff000080 fff0f080" || e2e_fail "window icon: $icon"

# What Draw drew, as the X server has it: the three rings of the bevel (corners 200),
# the colour fields, one-pixel squares and a stroked rectangle.
e2e_wait_pixel "$W" 15 15 '#FF0000'
e2e_shot "$W" "$E2E_OUT/window.png"
e2e_check_pixels "$E2E_OUT/window.png" \
	"0 0 #FFFFFF" "1 1 #FFFFFF" "2 2 #FFFFFF" "3 3 #C0C0C0" \
	"40 0 #FFFFFF" "0 30 #FFFFFF" "40 2 #FFFFFF" "2 30 #FFFFFF" \
	"79 0 #C8C8C8" "78 1 #C8C8C8" "77 2 #C8C8C8" "0 59 #C8C8C8" "1 58 #C8C8C8" "2 57 #C8C8C8" \
	"79 30 #969696" "77 30 #969696" "76 30 #C0C0C0" "40 59 #969696" "40 57 #969696" \
	"79 59 #969696" "77 57 #969696" "40 56 #C0C0C0" \
	"10 10 #FF0000" "19 19 #FF0000" "20 19 #C0C0C0" "22 10 #00FF00" "31 19 #00FF00" \
	"34 10 #0000FF" "43 19 #0000FF" "44 19 #C0C0C0" \
	"50 10 #000000" "51 10 #FFFFFF" "50 11 #FFFFFF" "57 17 #000000" "58 17 #C0C0C0" \
	"10 35 #07005A" "29 49 #07005A" "20 35 #07005A" "29 42 #07005A" "20 42 #C0C0C0"

# Presses: X buttons 1, 2 and 3 are left, middle and right, bits 1, 4 and 2. Each press
# draws a 3x3 marker at once, which must reach the screen too.
for press in "1 12 44 1 #FFFF00" "2 33 44 4 #FF00FF" "3 70 30 2 #00FFFF"; do
	read -r button x y bits colour <<<"$press"
	xdotool mousemove --window "$W" "$x" "$y" click "$button"
	e2e_wait_line "$E2E_OUT/probe.out" "^MouseDown $x $y $bits "
	e2e_wait_pixel "$W" "$x" "$y" "$colour"
done
# Held together, the bits are or-ed.
xdotool mousemove --window "$W" 60 50 mousedown 1 mousedown 3 mouseup 3 mouseup 1
e2e_wait_line "$E2E_OUT/probe.out" '^MouseDown 60 50 1 '
e2e_wait_line "$E2E_OUT/probe.out" '^MouseDown 60 50 3 '

# Keys (modifiers: command 2, control 4, option 0x40, shift 1). Alt+N also comes from SDL
# as the text "n" and must arrive once. The window fits the screen, so arrows, Home and
# Page keys are keys, not scrolling. Escape at the end marks that all keys are in.
xdotool windowfocus --sync "$W"
xdotool key ctrl+n alt+n a shift+b space Return Tab BackSpace Delete Left Home Page_Down Escape
e2e_wait_line "$E2E_OUT/probe.out" '^KeyDown 1b 0$'
keys=$(grep '^KeyDown' "$E2E_OUT/probe.out" | tr '\n' '|')
[ "$keys" = "KeyDown 6e 6|KeyDown 6e 66|KeyDown 61 0|KeyDown 42 1|KeyDown 20 0|KeyDown 0a 0|KeyDown 09 0|KeyDown 08 0|KeyDown 7f 0|KeyDown 1c 0|KeyDown 01 0|KeyDown 0c 0|KeyDown 1b 0|" ] ||
	e2e_fail "keys arrived as: $keys"

# Presenting never waits for the window's lock: drawing made by a hook that then holds
# the lock for 3 s shows at once, and the pointer state reaches GetMouse meanwhile.
xdotool key h
e2e_wait_line "$E2E_OUT/probe.out" '^KeyDown 68 0$'
e2e_wait_pixel "$W" 64 44 '#FF8000' 2
! grep -q '^HoldDone' "$E2E_OUT/probe.out" || e2e_fail "the drawing showed only after the hook ended"
e2e_wait_line "$E2E_OUT/probe.out" '^HoldDone$'
xdotool key g
e2e_wait_line "$E2E_OUT/probe.out" '^KeyDown 67 0$'
xdotool mousemove --window "$W" 30 40 mousedown 3
e2e_wait_line "$E2E_OUT/probe.out" '^GetMouse 30 40 2$'
xdotool mouseup 3
e2e_wait_line "$E2E_OUT/probe.out" '^MouseDown 30 40 2 '

xdotool key i
e2e_wait_line "$E2E_OUT/probe.out" '^KeyDown 69 0$'
e2e_wait_until 2 icon_is "32 32 ff00ff00 ff00ff00" || e2e_fail "window icon after the change: $icon"

# A thread that draws and lets the window go, as the game's clock does, presents it itself:
# the first field shows while the thread that presents through SDL is held. What it drew
# later shows in order: the last field, too soon after the one before for a display frame of
# its own, never without it, and both once that thread is free.
xdotool key t
e2e_wait_line "$E2E_OUT/probe.out" '^MainHeld$'
e2e_wait_line "$E2E_OUT/probe.out" '^TickDrawn$'
e2e_wait_pixel "$W" 38 26 '#800080'
e2e_shot "$W" "$E2E_OUT/held.png"
[ "$(e2e_pixel "$E2E_OUT/held.png" 50 26)" != '#008080' ] ||
	[ "$(e2e_pixel "$E2E_OUT/held.png" 40 40)" = '#006400' ] ||
	e2e_fail "the last field showed before the one drawn before it"
kill -USR1 "$PROBE"
e2e_wait_line "$E2E_OUT/probe.out" '^MainFree$'
e2e_wait_pixel "$W" 40 40 '#006400'
e2e_wait_pixel "$W" 50 26 '#008080'

# The close box: WM_DELETE_WINDOW -> QuitRequested -> the program ends with status 0.
e2e_close "$W"
e2e_wait_line "$E2E_OUT/probe.out" '^QuitRequested$'
e2e_expect_exit "$PROBE" 0 "the close box ended the probe"
[ ! -s "$E2E_OUT/probe.err" ] || e2e_fail "the probe wrote to stderr: $(cat "$E2E_OUT/probe.err")"

e2e_pass

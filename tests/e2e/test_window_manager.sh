#!/usr/bin/env bash
# The game under a window manager (openbox) on a 1366 x 768 screen with a 30-pixel panel at
# its foot, as a player's desktop has them: a window moved with wmctrl keeps its top-left
# through level changes; a 999 x 999 board keeps the whole frame (title bar, close box) on
# the usable part of the screen; the custom dialog, the best-times window and the clear
# question belong to the main window (WM_TRANSIENT_FOR), the question titled "Fieldwarden".
# Bad input: the usable area shrinking to less than a cell and back, the screen shrinking
# while the large board is scrolled to its far corner: the game goes on and draws the board
# whole. Then, the window manager gone, a window made larger than its content shows the
# content at the top-left and the window's view colour beside it; made smaller, what fits,
# and the rest can be scrolled to.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_PANEL"
e2e_require openbox wmctrl xwininfo xprop xrandr
SCREEN_W=1366
SCREEN_H=768
PANEL_H=30
e2e_start_xvfb ${SCREEN_W}x$SCREEN_H
e2e_start_openbox

# start_panel NAME top|bottom HEIGHT: a panel that reserves HEIGHT pixels at that edge of the
# screen, up until stop_panel NAME; sets PANEL_PID.
start_panel()
{
	mkfifo "$E2E_OUT/$1.in"
	"$E2E_PANEL" "$2" "$3" <"$E2E_OUT/$1.in" >"$E2E_OUT/$1.out" 2>"$E2E_OUT/$1.err" &
	e2e_track "$1" $!
	PANEL_PID=$E2E_PID
	eval "exec {PANEL_FD_$1}>\"\$E2E_OUT/\$1.in\""
	e2e_wait_line "$E2E_OUT/$1.out" '^panel$'
}

# stop_panel NAME PID
stop_panel()
{
	eval "exec {PANEL_FD_$1}>&-"
	e2e_wait_exit "$2"
}

# settled WINDOW: waits until the window has held still for 0.3 s; sets X Y W H.
settled()
{
	WHERE_LAST=""
	e2e_wait_until --every 0.3 30 held_still "$1" || e2e_fail "window $1 kept moving: $WHERE_LAST"
}

# held_still WINDOW: the window is where it was at the last call (WHERE_LAST); sets X Y W H
# then, and WHERE_LAST.
held_still()
{
	local now
	now=$(e2e_where "$1")
	if [ "$now" = "$WHERE_LAST" ]; then
		read -r X Y W H <<<"$now"
		return 0
	fi
	WHERE_LAST=$now
	return 1
}

# settled_so WINDOW TEST...: the window, once settled, passes the arithmetic TEST on X Y W H
# (for e2e_wait_until).
settled_so()
{
	settled "$1"
	(("$2"))
}

# frame_on_screen WINDOW WHAT: the window's content and frame (_NET_FRAME_EXTENTS) lie on the
# usable area, the screen above the panel.
frame_on_screen()
{
	local extents fl fr ft fb
	settled "$1"
	extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
	IFS=, read -r fl fr ft fb <<<"$extents"
	[ -n "$fb" ] || e2e_fail "$2: no _NET_FRAME_EXTENTS on window $1"
	((ft > 0)) || e2e_fail "$2: openbox drew no title bar ($extents)"
	((X - fl >= 0 && Y - ft >= 0 && X + W + fr <= SCREEN_W && Y + H + fb <= SCREEN_H - PANEL_H)) ||
		e2e_fail "$2: the frame reaches off the usable area: content $W x $H at ($X, $Y)," \
			"frame $extents; wmctrl -lG: $(wmctrl -lG | tr '\n' '|')"
}

# wait_size WINDOW WIDTH [HEIGHT]: until the window's content is that large.
wait_size()
{
	e2e_wait_until --times 100 settled_size "$@" || e2e_fail "window $1 is $W x $H, not $2 x ${3:-any}"
}

# settled_size WINDOW WIDTH [HEIGHT]: the window, once settled, is that large.
settled_size()
{
	settled "$1"
	[ "$W" = "$2" ] && { [ -z "${3:-}" ] || [ "$H" = "$3" ]; }
}

# owner WINDOW: the window it belongs to (WM_TRANSIENT_FOR), in decimal; empty for none.
owner()
{
	local id
	id=$(xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' | head -1) || true
	[ -n "$id" ] && echo $((id))
}

# second_main_title: sets ALERT to a shown window titled "Fieldwarden" that is not the main
# window, if there is one.
second_main_title()
{
	local id
	for id in $(xdotool search --onlyvisible --name '^Fieldwarden$' 2>/dev/null); do
		[ "$id" != "$GAME_WINDOW" ] && ALERT=$id
	done
	[ -n "$ALERT" ]
}

# window_exists WINDOW: the X window is still there.
window_exists()
{
	xwininfo -id "$1" >/dev/null 2>&1
}

start_panel panel bottom $PANEL_H
FOOT_PID=$PANEL_PID
game_start wm
frame_on_screen "$GAME_WINDOW" "Beginner"

# Moved as a player moves it, then two level changes and back: the top-left stays put.
wmctrl -i -r "$GAME_WINDOW" -e 0,400,150,-1,-1
e2e_wait_until --times 100 settled_so "$GAME_WINDOW" 'X >= 400 && X <= 420' || true
MOVED_X=$X
MOVED_Y=$Y
for level in "2 280" "3 504" "1 152"; do
	read -r key width <<<"$level"
	game_key "ctrl+$key"
	wait_size "$GAME_WINDOW" "$width"
	[ "$X $Y" = "$MOVED_X $MOVED_Y" ] ||
		e2e_fail "after Ctrl+$key the window's top-left is ($X, $Y), not ($MOVED_X, $MOVED_Y) where it was moved"
done
e2e_log "moved to ($MOVED_X, $MOVED_Y): Intermediate, Expert and Beginner kept it there"

# The custom dialog belongs to the main window; a 999 x 999 board with one mine.
game_key ctrl+4
e2e_wait_window "Custom Board" "$GAME_PID"
DIALOG=$E2E_WINDOW
[ "$(owner "$DIALOG")" = "$GAME_WINDOW" ] ||
	e2e_fail "the custom dialog belongs to \"$(owner "$DIALOG")\", not the main window $GAME_WINDOW"
for field in "20 999" "50 999" "80 1"; do
	read -r y text <<<"$field"
	xdotool mousemove --window "$DIALOG" 150 "$y" click 1
	sleep 0.2
	xdotool windowfocus --sync "$DIALOG" key ctrl+a type --delay 20 "$text"
done
xdotool mousemove --window "$DIALOG" 145 117 click 1
e2e_wait_until --times 100 settled_so "$GAME_WINDOW" 'W > 504' || true
frame_on_screen "$GAME_WINDOW" "999 x 999"
BIG_W=$W
BIG_H=$H
# The first drawing of so large a board takes a while in a sanitizer build.
e2e_wait_pixel "$GAME_WINDOW" 0 "$GAME_TOP" "#FFFFFF" 30
e2e_log "999 x 999: the content is $W x $H at ($X, $Y), the frame on the usable area"

# The usable area shrinks to less than a cell (panels above and below; openbox takes at most
# half the screen for either) and comes back: the board is shown as before, and plays.
game_shot "$GAME_WINDOW" "$E2E_OUT/big-before.png"
start_panel above top $((SCREEN_H / 2 - 10))
ABOVE_PID=$PANEL_PID
start_panel below bottom $((SCREEN_H / 2))
BELOW_PID=$PANEL_PID
e2e_wait_until --times 100 settled_so "$GAME_WINDOW" 'H < 16' ||
	e2e_fail "with 10 pixels of usable height the window is $W x $H"
e2e_running "$GAME_PID" || e2e_fail "the game ended when the usable area shrank"
# The later panel first: it holds the earlier one's input open too.
stop_panel below "$BELOW_PID"
stop_panel above "$ABOVE_PID"
wait_size "$GAME_WINDOW" "$BIG_W" "$BIG_H"
frame_on_screen "$GAME_WINDOW" "999 x 999 after the tall panel"
game_shot "$GAME_WINDOW" "$E2E_OUT/big-after.png"
e2e_same_image "$E2E_OUT/big-before.png" "$E2E_OUT/big-after.png" "$E2E_OUT/big-diff.png"
e2e_log "usable height of 10 pixels and back: the board drawn as before"

# Scrolled to the far corner, then the screen shrinks (xrandr): a smaller viewport from the
# same origin, its cells drawn whole, and the corner again at End.
game_key End shift+End
e2e_wait_pixel "$GAME_WINDOW" $((BIG_W - 1)) $((BIG_H - 1)) "#969696"
xrandr --fb 1024x600 >/dev/null 2>&1 || true
e2e_wait_until --times 100 settled_so "$GAME_WINDOW" 'W < 1024 && H < 600' ||
	e2e_fail "on a 1024 x 600 screen the window is $W x $H"
e2e_running "$GAME_PID" || e2e_fail "the game ended when the screen shrank"
frame_on_screen "$GAME_WINDOW" "999 x 999 on a 1024 x 600 screen"
sleep 0.5
game_shot "$GAME_WINDOW" "$E2E_OUT/small-screen.png"
# The viewport's origin in window coordinates, the first whole cell in it below the pinned
# band (the menu bar and the panel, GAME_TOP + 55 rows), and the board view's origin in the
# screenshot moved on to that cell.
R=$((16 * 999 + 23))
B=$((16 * 999 + 66))
VX=$((R + 1 - BIG_W))
VY=$((GAME_TOP + B + 1 - BIG_H))
C0=$(((VX - 12 + 15) / 16))
R0=$(((VY + 15) / 16))
LEFT=$((16 * C0 - VX))
TOP=$((GAME_TOP - VY + 16 * R0))
COLS=$(((W - LEFT - 12) / 16))
ROWS=$(((H - TOP - 55) / 16))
looks=$(game_looks "$E2E_OUT/small-screen.png" "$COLS" "$ROWS" "$LEFT" "$TOP" | tr -d '#\n')
[ -z "$looks" ] || e2e_fail "small-screen.png: a viewport of covered cells shows: $looks"
game_key End shift+End
e2e_wait_pixel "$GAME_WINDOW" $((W - 1)) $((H - 1)) "#969696"
xrandr --fb ${SCREEN_W}x$SCREEN_H >/dev/null 2>&1 || true
wait_size "$GAME_WINDOW" "$BIG_W" "$BIG_H"
frame_on_screen "$GAME_WINDOW" "999 x 999 after the screen came back"
e2e_log "scrolled to the far corner on a screen shrunk to 1024 x 600: the corner drawn whole"

# The best-times window and the clear question belong to the main window.
game_key ctrl+1
wait_size "$GAME_WINDOW" 152
game_key ctrl+s
e2e_wait_window "High Scores" "$GAME_PID"
[ "$(owner "$E2E_WINDOW")" = "$GAME_WINDOW" ] ||
	e2e_fail "the best-times window belongs to \"$(owner "$E2E_WINDOW")\", not $GAME_WINDOW"
e2e_close "$E2E_WINDOW"
xdotool mousemove --window "$GAME_WINDOW" 80 10 click 1
sleep 0.3
xdotool key --delay 50 Down Down Return
ALERT=
e2e_wait_until 5 second_main_title ||
	e2e_fail "no second window titled \"Fieldwarden\" (the clear question)"
[ "$(owner "$ALERT")" = "$GAME_WINDOW" ] ||
	e2e_fail "the clear question belongs to \"$(owner "$ALERT")\", not the main window $GAME_WINDOW"
frame_on_screen "$ALERT" "the clear question"
xdotool windowfocus --sync "$ALERT" key Escape
e2e_wait_until 5 e2e_not window_exists "$ALERT" || true
e2e_log "custom dialog, best times and the clear question (titled Fieldwarden) belong to the main window"

# No window manager: a window resized by another program shows its content at the top-left
# and the main window's view colour (216 gray) beside and below it, or the part that fits
# with the rest a scroll away.
game_shot "$GAME_WINDOW" "$E2E_OUT/beginner.png"
e2e_stop "$E2E_OPENBOX_PID"
xdotool windowsize "$GAME_WINDOW" 300 400
wait_size "$GAME_WINDOW" 300 400
sleep 0.5
game_shot "$GAME_WINDOW" "$E2E_OUT/larger.png"
convert "$E2E_OUT/larger.png" -crop 152x215+0+0 +repage "$E2E_OUT/larger-content.png"
e2e_same_image "$E2E_OUT/beginner.png" "$E2E_OUT/larger-content.png" "$E2E_OUT/larger-diff.png"
e2e_check_pixels "$E2E_OUT/larger.png" "152 0 #D8D8D8" "299 399 #D8D8D8" "0 215 #D8D8D8"
# Made smaller than its content: the part that fits, as it was, beneath the pinned band
# (menu bar and panel), which shows its left end, middle and right end in thirds.
xdotool windowsize "$GAME_WINDOW" 100 120
wait_size "$GAME_WINDOW" 100 120
sleep 0.5
game_shot "$GAME_WINDOW" "$E2E_OUT/smaller.png"
BAND_H=$((GAME_TOP + 55))
for part in "0 0 100 $BAND_H 120" "0 0 33 0 $BAND_H" "60 33 33 0 $BAND_H" "118 66 34 0 $BAND_H"; do
	read -r from to width top bottom <<<"$part"
	convert "$E2E_OUT/beginner.png" -crop "${width}x$((bottom - top))+$from+$top" +repage \
		"$E2E_OUT/beginner-part.png"
	convert "$E2E_OUT/smaller.png" -crop "${width}x$((bottom - top))+$to+$top" +repage \
		"$E2E_OUT/smaller-part.png"
	e2e_same_image "$E2E_OUT/beginner-part.png" "$E2E_OUT/smaller-part.png" "$E2E_OUT/smaller-diff.png"
done
# What does not fit is scrolled to, and the next level change gives the window its size.
game_key End shift+End
e2e_wait_pixel "$GAME_WINDOW" 99 119 "#969696"
game_key ctrl+1
wait_size "$GAME_WINDOW" 152 215
e2e_log "made 300 x 400, then 100 x 120 by another program: the content at the top-left," \
	"216 gray beside it, or scrolled to; Ctrl+1 made it 152 x 215 again"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
stop_panel panel "$FOOT_PID"
e2e_pass

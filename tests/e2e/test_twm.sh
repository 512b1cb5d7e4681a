#!/usr/bin/env bash
# The game under twm and ctwm, window managers that say neither their frames
# (_NET_FRAME_EXTENTS) nor anything else of EWMH: the main window is transient for no window,
# so the manager gives it a title bar; the custom dialog and the best-times window are
# transient for the main window; three level changes leave the window where it is, to the
# pixel; and a change that would take it past the screen's edge moves it just enough to keep
# it, frame and all, on the screen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require twm ctwm xprop xwininfo
e2e_start_xvfb 1280x1024
SCREEN_W=1280
SCREEN_H=1024

# Windows mapped without a click where the program asks; twm's own fonts need xfonts-base.
# ctwm reads the same file.
cat >"$E2E_OUT/twmrc" <<'EOF'
RandomPlacement
UsePPosition "on"
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
EOF

# content WINDOW: sets X Y W H, the window's content on the screen.
content()
{
	read -r X Y W H <<<"$(e2e_where "$1")"
}

# frame WINDOW: sets FRAME to the window's top-level ancestor (the root's child), and FX FY
# FW FH to its outer edges on the screen, its border included (xwininfo's upper-left is the
# border's).
frame()
{
	local id=$1 parent
	while :; do
		parent=$(xwininfo -children -id "$id" | awk '/Parent window id/ { print $4 }')
		[ "$parent" != "$(xwininfo -root | awk '/Window id/ { print $4 }')" ] || break
		id=$parent
	done
	FRAME=$id
	read -r FX FY FW FH <<<"$(xwininfo -id "$id" | awk '
		/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
		/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } /Border width/ { b = $3 }
		END { print x, y, w + 2 * b, h + 2 * b }')"
}

# framed WINDOW: twm has put the window in a frame of its own.
framed()
{
	frame "$1"
	[ "$((FRAME))" != "$(($1))" ]
}

# size_is WINDOW WIDTH HEIGHT: the content is that large now.
size_is()
{
	content "$1"
	[ "$W $H" = "$2 $3" ]
}

# transient_for WINDOW: prints the window it is transient for, or nothing.
transient_for()
{
	xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true
}

# The same for each manager (ctwm without its welcome screen, which takes the pointer).
for WM in twm ctwm; do
	case $WM in
	twm) LC_ALL=C e2e_start twm twm -f "$E2E_OUT/twmrc" ;;
	ctwm) LC_ALL=C e2e_start ctwm ctwm -W -n -f "$E2E_OUT/twmrc" ;;
	esac
	WM_PID=$E2E_PID
	game_start "game-$WM"
	e2e_wait_until 10 framed "$GAME_WINDOW" || e2e_fail "$WM did not frame the main window"
	[ -z "$(transient_for "$GAME_WINDOW")" ] ||
		e2e_fail "the main window is transient for $(transient_for "$GAME_WINDOW")"
	content "$GAME_WINDOW"
	frame "$GAME_WINDOW"
	((Y - FY >= 10)) || e2e_fail "$WM: no title bar: the content is at $X,$Y in a frame at $FX,$FY"
	e2e_log "$WM: the main window has a $((Y - FY)) px title bar and is transient for no window"

	START="$X $Y"
	game_levels_keep_place
	e2e_log "$WM: three level changes left the window at $START"

	main=$(printf '0x%x' "$GAME_WINDOW")
	for dialog in "ctrl+4 Custom Board" "ctrl+s High Scores"; do
		read -r key title <<<"$dialog"
		game_key "$key"
		e2e_wait_window "$title" "$GAME_PID"
		[ "$(transient_for "$E2E_WINDOW")" = "$main" ] ||
			e2e_fail "\"$title\" is transient for \"$(transient_for "$E2E_WINDOW")\", not the main window $main"
		e2e_close "$E2E_WINDOW"
		e2e_wait_gone "$title"
	done
	e2e_log "$WM: the custom dialog and the best-times window are transient for the main window"

	# Moved by the player near the bottom-right corner, then Expert: the frame stays on the screen.
	frame "$GAME_WINDOW"
	xdotool windowmove "$FRAME" $((SCREEN_W - 200)) $((SCREEN_H - 250))
	content "$GAME_WINDOW"
	BEFORE="$X $Y"
	game_key ctrl+3
	e2e_wait_until 5 size_is "$GAME_WINDOW" 504 343 || e2e_fail "$WM: Expert: the window is ${W}x$H"
	frame "$GAME_WINDOW"
	((FX >= 0 && FY >= 0 && FX + FW <= SCREEN_W && FY + FH <= SCREEN_H)) ||
		e2e_fail "$WM: Expert from $BEFORE: the frame is at $FX,$FY ${FW}x$FH, past the screen's edge"
	((FX + FW == SCREEN_W && FY + FH == SCREEN_H)) ||
		e2e_fail "$WM: Expert from $BEFORE: the frame at $FX,$FY ${FW}x$FH moved further than it had to"
	e2e_log "$WM: Expert from $BEFORE: the frame moved to $FX,$FY, just on the screen"

	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
	e2e_stop "$WM_PID" 10
done
e2e_pass

#!/usr/bin/env bash
# Desktop scales on Wayland: the game on KDE's compositor (kwin_wayland nested in the test's
# Xvfb) at every scale from 100 % to 300 % in steps of 25 % (KDE offers 125 %, 150 % and 175 %
# on laptops, and more for large screens). The Beginner window is the scale times its size,
# the board fills it to its right and bottom edges (drawn at the next whole scale and shown
# scaled down, never at 1x in a corner of a larger window), and a right click flags the cell
# under the pointer and no other; kwin is told from the start that the window has one size.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/kwin.sh"

e2e_require_tools
e2e_require kwin_wayland dbus-run-session
# An 800 x 600 output at 3 is a 2400 x 1800 X window.
e2e_start_xvfb 2500x1900

# kwin_scale_start SCALE: kwin with one 800 x 600 output at SCALE, drawn at the Xvfb's top-left on
# its black root; sets KWIN_PID.
kwin_scale_start()
{
	kwin_start "kwin-$1" --width 800 --height 600 --scale "$1" --socket "fw-kwin-$1" --no-lockscreen
	e2e_wait_until 20 test -S "$XDG_RUNTIME_DIR/fw-kwin-$1" ||
		e2e_fail "kwin at $1 made no socket within 20 s: $(tail -n 5 "$E2E_OUT/kwin-$1.err" | tr '\n' '|')"
}

# game_box FILE: the game's window (the only thing on kwin's black desktop) in a screenshot
# of the screen; sets BOX_X, BOX_Y, BOX_W, BOX_H.
game_box()
{
	local geometry
	e2e_running "$GAME_PID" || e2e_fail "the game ended: $(tail -n 5 "$E2E_OUT/$GAME_NAME.err" | tr '\n' '|')"
	e2e_shot_screen "$1" 2>/dev/null || return 1
	geometry=$(convert "$1" -trim -format '%w %h %X %Y' info:) || return 1
	read -r BOX_W BOX_H BOX_X BOX_Y <<<"${geometry//+/}"
}

# box_is FILE WIDTH: the game's window is WIDTH pixels wide in a screenshot (for e2e_wait_until).
box_is()
{
	game_box "$1" && [ "$BOX_W" = "$2" ]
}

# board_part FILE OUT: the part of a screenshot below the panel: the cells and the frame.
board_part()
{
	convert "$1" -crop "${BOX_W}x$((BOARD_H))+$BOX_X+$((BOX_Y + BOX_H - BOARD_H))" +repage "$2"
}

# Beginner's board view is 152 x 195 pixels at 1x, its cells from (12, 55) in it, and it ends
# at the window's bottom edge.
for SCALE in 1 1.25 1.5 1.75 2 2.25 2.5 2.75 3; do
	WIDTH=$(awk -v s="$SCALE" 'BEGIN { printf "%d", 152 * s }')
	kwin_scale_start "$SCALE"
	GAME_NAME=game-$SCALE
	wl_game "$GAME_NAME" "" "fw-kwin-$SCALE"
	SHOT=$E2E_OUT/start-$SCALE.png
	e2e_wait_until --every 0.2 20 box_is "$SHOT" "$WIDTH" ||
		e2e_fail "at $SCALE the window is ${BOX_W:-no}x${BOX_H:-} pixels, not $WIDTH wide (see $(basename "$SHOT"))"
	# kwin offers no maximize for a window whose minimum and maximum sizes are equal: the
	# window tells both from the start (kwin draws its title bar, libdecor is not used).
	LIMITS=$({ grep -o 'xdg_toplevel@[0-9]*\.set_m[ai][nx]_size([0-9, ]*)' "$E2E_OUT/$GAME_NAME.err" || true; } |
		head -2 | sed 's/.*(//' | sort -u)
	[ "$(wc -l <<<"$LIMITS")" = 1 ] && [ "$LIMITS" != "0, 0)" ] && [ -n "$LIMITS" ] ||
		e2e_fail "at $SCALE the window's first minimum and maximum sizes differ or are missing: $(tr '\n' ' ' <<<"$LIMITS")"
	# The board view's frame reaches the window's right and bottom edges: its dark bevel
	# (gray 150, smoothed by the scaling), not the light gray that lies beside a picture
	# smaller than the window.
	RIGHT=$(e2e_pixel "$SHOT" $((BOX_X + BOX_W - 2)) $((BOX_Y + BOX_H - 60)))
	BOTTOM=$(e2e_pixel "$SHOT" $((BOX_X + BOX_W / 2)) $((BOX_Y + BOX_H - 2)))
	for got in "$RIGHT" "$BOTTOM"; do
		((16#${got:1:2} < 190)) ||
			e2e_fail "at $SCALE the board does not reach the window's edges: $RIGHT at the right, $BOTTOM at the bottom"
	done

	# A right click in the middle of cell (4, 3) in the picture: only that cell changes
	# below the panel.
	BOARD_H=$(awk -v s="$SCALE" 'BEGIN { printf "%d", 140 * s }')
	board_part "$SHOT" "$E2E_OUT/board-before-$SCALE.png"
	read -r CX CY <<<"$(awk -v s="$SCALE" -v x="$BOX_X" -v b="$((BOX_Y + BOX_H))" \
		'BEGIN { printf "%d %d", x + s * 84, b - s * (195 - 111) }')"
	xdotool mousemove "$CX" "$CY" click 3
	sleep 0.3
	flagged()
	{
		game_box "$E2E_OUT/flagged-$SCALE.png" &&
			board_part "$E2E_OUT/flagged-$SCALE.png" "$E2E_OUT/board-after-$SCALE.png" &&
			! e2e_same_pixels "$E2E_OUT/board-before-$SCALE.png" "$E2E_OUT/board-after-$SCALE.png"
	}
	e2e_wait_until --every 0.2 5 flagged || e2e_fail "at $SCALE a right click on a cell changed nothing"
	read -r DW DH DX DY <<<"$(convert "$E2E_OUT/board-before-$SCALE.png" "$E2E_OUT/board-after-$SCALE.png" \
		-compose difference -composite -threshold 4% -trim -format '%w %h %X %Y' info: | tr -d '+')"
	# Cell (4, 3) in the part's coordinates: x from 12 + 64, y from 55 + 48 less the 55 rows
	# above the part's 140 (the part starts at view row 195 - 140).
	read -r LEFT TOP RIGHT_END BOTTOM_END <<<"$(awk -v s="$SCALE" \
		'BEGIN { printf "%d %d %d %d", s * 76 - 1, s * (103 - 55) - 1, s * 92 + 1, s * (119 - 55) + 1 }')"
	((DX >= LEFT && DY >= TOP && DX + DW <= RIGHT_END && DY + DH <= BOTTOM_END)) ||
		e2e_fail "at $SCALE the right click at ($CX, $CY) changed ${DW}x$DH+$DX+$DY of the board, not cell (4, 3) at $LEFT,$TOP-$RIGHT_END,$BOTTOM_END"
	e2e_log "at $SCALE: a ${BOX_W}-pixel window filled by the board; the right click flagged cell (4, 3)"

	kill "$GAME_PID"
	e2e_expect_exit "$GAME_PID" 0 "SIGTERM ended the game at $SCALE"
	e2e_stop "$KWIN_PID" 10
done
e2e_pass

#!/usr/bin/env bash
# Level changes on the real binary under Xvfb: Expert from the "Game" menu (opened with a
# click, chosen with the arrow keys) and by Ctrl+3, Intermediate by Ctrl+2, back to
# Beginner by Ctrl+1; each time the window keeps its corner, takes the size of the board
# and shows a fresh board, frame and cells checked in a screenshot. "Quit" from the menu
# ends it with status 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

# covered_rows WIDTH HEIGHT: HEIGHT rows of WIDTH '#'.
covered_rows()
{
	local row
	row=$(printf '%*s' "$1" '' | tr ' ' '#')
	for ((i = 0; i < $2; i++)); do
		echo "$row"
	done
}

# check_level NAME WIDTH HEIGHT: the window's place and size, and its board in a screenshot.
check_level()
{
	local name=$1 width=$2 height=$3 shot=$E2E_OUT/$1.png w h rows
	w=$((16 * width + 24))
	h=$((16 * height + 67 + GAME_TOP))
	e2e_wait_until 2.5 game_size_is "$w" "$h" || true
	[ "$GAME_X $GAME_Y $GAME_W $GAME_H" = "200 200 $w $h" ] ||
		e2e_fail "$name: the window is ${GAME_W}x$GAME_H at ($GAME_X, $GAME_Y); expected ${w}x$h at (200, 200)"
	game_shot "$GAME_WINDOW" "$shot"
	# The frame's corners, the panel's sunken edge, the board frame and the margin.
	e2e_check_pixels "$shot" \
		"0 $GAME_TOP #FFFFFF" "$((w - 1)) $((h - 1)) #969696" "$((w - 1)) $GAME_TOP #C8C8C8" \
		"9 $((GAME_TOP + 9)) #969696" "$((w - 10)) $((GAME_TOP + 45)) #FFFFFF" \
		"9 $((GAME_TOP + 52)) #969696" "$((w - 10)) $((h - 10)) #FFFFFF" \
		"5 $((h - 5)) #C8C8C8"
	mapfile -t rows < <(covered_rows "$width" "$height")
	game_expect_looks "$shot" "$width" "$height" "${rows[@]}"
	e2e_log "$name: ${w}x$h at (200, 200), a fresh ${width}x$height board"
}

game_start expert
check_level beginner 8 8

# The menu: a click on "Game", then Down to New Game, Beginner, Intermediate, Expert.
xdotool mousemove --window "$GAME_WINDOW" 12 $((GAME_TOP / 2)) click 1
game_key Down Down Down Down Return
check_level expert-by-menu 30 16

game_key ctrl+1
check_level beginner-again 8 8
game_key ctrl+3
check_level expert-by-shortcut 30 16
game_key ctrl+2
check_level intermediate 16 16

# A flag, then New Game by Ctrl+N: same level, a fresh board.
game_cell 3 4 4
game_shot "$GAME_WINDOW" "$E2E_OUT/flag.png"
[ "$(game_looks "$E2E_OUT/flag.png" 16 16 | sed -n 5p | cut -c5)" = F ] ||
	e2e_fail "the right button set no flag"
game_key ctrl+n
check_level new-game 16 16

# "Quit" from the menu: six steps down, over the separators.
xdotool mousemove --window "$GAME_WINDOW" 12 $((GAME_TOP / 2)) click 1
game_key Down Down Down Down Down Down Return
e2e_expect_exit "$GAME_PID" 0 "\"Quit\" ended the game"
e2e_pass

#!/usr/bin/env bash
# The largest custom board on the real binary under Xvfb: 999 x 999 with one mine entered
# in the dialog (Ctrl+4, a click in each field, Ctrl+A, typing, "Okay"), shown through a
# screen-sized viewport that the scrolling keys move to its far corner and back, beneath the
# menu bar and the counters' panel, which stay as they were at the top (both counters and the
# face shown); a right click at the far corner flags the cell under the pointer; one click
# floods the board and wins (the face puts on its glasses, the mine gets its flag), and Ctrl+Q
# ends the program with status 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

SIDE=999
R=$((16 * SIDE + 23)) # the board view's right edge
B=$((16 * SIDE + 66)) # and its bottom edge
mapfile -t PLAN < <("$GAME_PLAN" $SIDE $SIDE 1 "$GAME_SEED")
read -r _ MINE_X MINE_Y <<<"${PLAN[0]}"
read -r _ CLICK_X CLICK_Y <<<"${PLAN[1]}"
if [ "${PLAN[0]%% *}" != mine ] || [ "${PLAN[1]%% *}" != click ]; then
	e2e_fail "plan: ${PLAN[*]}"
fi

# wider_than WIDTH: the main window is wider now.
wider_than()
{
	game_geometry
	((GAME_W > $1))
}

# last_cell_is IMAGE: the last cell at the far corner looks like IMAGE.
last_cell_is()
{
	e2e_shot "$GAME_WINDOW" "$E2E_OUT/last.png" &&
		convert "$E2E_OUT/last.png" -crop "$LAST_CELL" +repage "$E2E_OUT/last-cell.png" &&
		e2e_same_pixels "$1" "$E2E_OUT/last-cell.png"
}

game_start custom

game_key ctrl+4
game_custom_board $SIDE $SIDE 1

# The window is larger than the screen: its viewport is at most the screen.
e2e_wait_until 5 wider_than 152 || true
((GAME_W > 152 && GAME_W <= 1280 && GAME_H <= 1024)) ||
	e2e_fail "the viewport of the 999 x 999 board is ${GAME_W}x$GAME_H"
COLS=$(((GAME_W - 12) / 16))
ROWS=$(((GAME_H - GAME_TOP - 55) / 16))
covered=$(printf '%*s' "$COLS" '' | tr ' ' '#')
rows=()
for ((i = 0; i < ROWS; i++)); do rows+=("$covered"); done
# The first drawing of so large a board takes a while in a sanitizer build.
e2e_wait_pixel "$GAME_WINDOW" 0 "$GAME_TOP" "#FFFFFF" 30
# Until the cells are all drawn; the checks after say what is not.
e2e_wait_until --every 0.1 30 game_shows_looks "$E2E_OUT/board.png" "$COLS" "$ROWS" "${rows[@]}" || true
e2e_check_pixels "$E2E_OUT/board.png" "0 $GAME_TOP #FFFFFF"
game_expect_looks "$E2E_OUT/board.png" "$COLS" "$ROWS" "${rows[@]}"
e2e_log "a ${GAME_W}x$GAME_H viewport at ($GAME_X, $GAME_Y) on a fresh 999 x 999 board"

# To the far corner: the frame's dark corner at the viewport's bottom right, covered cells.
game_key End shift+End
e2e_wait_pixel "$GAME_WINDOW" $((GAME_W - 1)) $((GAME_H - 1)) "#969696"
game_shot "$GAME_WINDOW" "$E2E_OUT/corner.png"
# The viewport's origin in window coordinates; the last cell's corner and the board frame's.
VX=$((R + 1 - GAME_W))
VY=$((GAME_TOP + B + 1 - GAME_H))
LAST_X=$((R - 27 - VX))
LAST_Y=$((GAME_TOP + B - 27 - VY))
e2e_check_pixels "$E2E_OUT/corner.png" "$LAST_X $LAST_Y #FFFFFF" \
	"$((R - 9 - VX)) $((GAME_TOP + B - 9 - VY)) #FFFFFF"
# The top band (menu bar, panel, the board frame's top) is the start's, pixel for pixel.
BAND="${GAME_W}x$((GAME_TOP + 55))+0+0"
convert "$E2E_OUT/board.png" -crop "$BAND" +repage "$E2E_OUT/band-start.png"
convert "$E2E_OUT/corner.png" -crop "$BAND" +repage "$E2E_OUT/band-corner.png"
e2e_same_image "$E2E_OUT/band-start.png" "$E2E_OUT/band-corner.png" "$E2E_OUT/band-diff.png"
# A right click on the last cell flags it, a second one takes the flag off.
LAST_CELL="16x16+$LAST_X+$LAST_Y"
convert "$E2E_OUT/corner.png" -crop "$LAST_CELL" +repage "$E2E_OUT/last-covered.png"
xdotool mousemove --window "$GAME_WINDOW" $((LAST_X + 8)) $((LAST_Y + 8)) click 3
e2e_wait_until --every 0.1 5 e2e_not last_cell_is "$E2E_OUT/last-covered.png" ||
	e2e_fail "a right click on the last cell at the far corner did not flag it"
xdotool click 3
e2e_wait_until --every 0.1 5 last_cell_is "$E2E_OUT/last-covered.png" ||
	e2e_fail "a second right click left the last cell flagged"
game_key Home shift+Home
e2e_wait_pixel "$GAME_WINDOW" 0 "$GAME_TOP" "#FFFFFF"
e2e_log "scrolled to the far corner and back"

# One click floods every cell but the mine, which wins the game.
((CLICK_X < COLS && CLICK_Y < ROWS)) || e2e_fail "the plan's first click ($CLICK_X, $CLICK_Y) is off screen"
game_cell 1 "$CLICK_X" "$CLICK_Y"
uncovered=$(printf '%*s' "$COLS" '' | tr ' ' 'o')
WANT=()
for ((y = 0; y < ROWS; y++)); do
	want=$uncovered
	if ((y == MINE_Y && MINE_X < COLS)); then
		want="${uncovered:0:MINE_X}F${uncovered:MINE_X+1}"
	fi
	WANT+=("$want")
done
# The flood draws its cells one by one (slowly in a sanitizer build): wait for all of them.
e2e_wait_until --every 0.1 30 game_shows_looks "$E2E_OUT/flooded.png" "$COLS" "$ROWS" "${WANT[@]}" || true
for ((y = 0; y < ROWS; y++)); do
	[ "${GAME_LOOK[y]:-}" = "${WANT[y]}" ] || e2e_fail "flooded.png row $y is ${GAME_LOOK[y]:-}, expected ${WANT[y]}"
done
game_key End shift+End
e2e_wait_pixel "$GAME_WINDOW" "$LAST_X" "$LAST_Y" "#909090"

# The face, in the middle of the panel, wears the winning glasses: its pixel (3, 6) is black.
# The band shows the panel's left end, middle and right end in thirds of the viewport.
FACE=$((R / 2 - 12 + 4))
THIRD=$((GAME_W / 3))
FACE_X=$((FACE - ((R + 1) / 2 - THIRD / 2) + THIRD))
e2e_wait_pixel "$GAME_WINDOW" $((FACE_X + 3)) $((GAME_TOP + 19 + 6)) "#000000"
e2e_log "one click flooded the board and won it"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game" 20
[ "$(game_scores_hex)" = "$E2E_SCORES_DEFAULT" ] ||
	e2e_fail "a custom board changed the best times: $(game_scores_hex)"
e2e_pass

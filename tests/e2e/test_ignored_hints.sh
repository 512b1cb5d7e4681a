#!/usr/bin/env bash
# The game under a window manager that ignores the size hints: matchbox makes every window as
# large as the screen. The window stays whole on the screen, the content is drawn at its
# top-left as it is without a manager, with the main view's colour (216 gray) beside it, and
# a right click flags the cell under the pointer, on Beginner and on Expert alike. A dialog
# made as large keeps its content in the middle, and its fields and "Okay" answer there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require matchbox-window-manager
e2e_require_built "$E2E_FIND_IMAGE"
e2e_start_xvfb 1024x768

# The references: the window and the custom dialog without a manager, at their own sizes;
# the dialog's lower part (its "Okay" button, no field's caret) finds it in a larger window.
game_start game
game_shot "$GAME_WINDOW" "$E2E_OUT/beginner.png"
game_key ctrl+4
e2e_wait_window "Custom Board" "$GAME_PID"
game_shot "$E2E_WINDOW" "$E2E_OUT/dialog.png"
read -r DIALOG_W DIALOG_H <<<"$(identify -format '%w %h' "$E2E_OUT/dialog.png")"
convert "$E2E_OUT/dialog.png" -crop "${DIALOG_W}x40+0+$((DIALOG_H - 40))" +repage \
	-depth 8 "ppm:$E2E_OUT/dialog-okay.ppm"
e2e_close "$E2E_WINDOW"
e2e_wait_gone "Custom Board"
e2e_start matchbox matchbox-window-manager -use_titlebar no
e2e_wait_until 10 game_size_is 1024 768 ||
	e2e_fail "matchbox left the window ${GAME_W}x$GAME_H, not the screen's 1024 x 768"
read -r X Y _ _ <<<"$(e2e_where "$GAME_WINDOW")"
[ "$X $Y" = "0 0" ] || e2e_fail "the screen-sized window is at $X,$Y"
game_shot "$GAME_WINDOW" "$E2E_OUT/large.png"
convert "$E2E_OUT/large.png" -crop 152x215+0+0 +repage "$E2E_OUT/large-content.png"
e2e_same_image "$E2E_OUT/beginner.png" "$E2E_OUT/large-content.png" "$E2E_OUT/large-diff.png"
e2e_check_pixels "$E2E_OUT/large.png" "152 0 #D8D8D8" "1023 767 #D8D8D8" "0 215 #D8D8D8"
e2e_log "made 1024 x 768 by matchbox: the content at the top-left as without a manager, 216 gray beside it"

# changed NAME: the window has changed since NAME-before.png (in NAME-after.png).
changed()
{
	game_shot "$GAME_WINDOW" "$E2E_OUT/$1-after.png" &&
		! e2e_same_pixels "$E2E_OUT/$1-before.png" "$E2E_OUT/$1-after.png"
}

# flags_cell NAME CELL_X CELL_Y: a right click on the cell changes the window's pixels inside
# that cell's 16 x 16 pixels alone.
flags_cell()
{
	local left=$((12 + 16 * $2)) top=$((GAME_TOP + 55 + 16 * $3)) box dw dh dx dy
	game_shot "$GAME_WINDOW" "$E2E_OUT/$1-before.png"
	game_cell 3 "$2" "$3"
	e2e_wait_until --every 0.2 5 changed "$1" || e2e_fail "$1: a right click on cell ($2, $3) changed nothing"
	# The clock starts with the first click: the panel above the board is left out.
	box=$(convert "$E2E_OUT/$1-before.png" "$E2E_OUT/$1-after.png" -compose difference -composite \
		-crop "1024x$((768 - GAME_TOP - 55))+0+$((GAME_TOP + 55))" +repage -threshold 1% -trim \
		-format '%w %h %X %Y' info: | tr -d '+')
	read -r dw dh dx dy <<<"$box"
	dy=$((dy + GAME_TOP + 55))
	((dx >= left && dy >= top && dx + dw <= left + 16 && dy + dh <= top + 16)) ||
		e2e_fail "$1: the right click on cell ($2, $3) at $left,$top changed ${dw}x$dh at $dx,$dy"
}
flags_cell beginner 3 2
e2e_log "Beginner: a right click flagged the cell under the pointer"

# Expert: the manager keeps the window as it is, and the board is drawn at its top-left.
game_key ctrl+3
e2e_wait_pixel "$GAME_WINDOW" 503 342 "#969696"
e2e_check_pixels "$E2E_OUT/wait.png" "504 342 #D8D8D8" "503 343 #D8D8D8"
game_size_is 1024 768 || e2e_fail "Expert: the window is ${GAME_W}x$GAME_H"
flags_cell expert 29 15
e2e_log "Expert in the screen-sized window: drawn at the top-left, a right click flagged the cell under the pointer"

# The custom dialog, made screen-sized too, shows its content in the middle, the view colour
# around it; its fields and "Okay" answer there, and the board entered is shown.
game_key ctrl+4
e2e_wait_window "Custom Board" "$GAME_PID"
DIALOG=$E2E_WINDOW
# screen_sized WINDOW: the window is as large as the screen.
screen_sized()
{
	[ "$(e2e_where "$1" | cut -d' ' -f3-)" = "1024 768" ]
}
e2e_wait_until 10 screen_sized "$DIALOG" || e2e_fail "matchbox left the dialog at $(e2e_where "$DIALOG")"
game_shot "$DIALOG" "$E2E_OUT/large-dialog.png"
convert "$E2E_OUT/large-dialog.png" -depth 8 "ppm:$E2E_OUT/large-dialog.ppm"
AT=$("$E2E_FIND_IMAGE" "$E2E_OUT/large-dialog.ppm" "$E2E_OUT/dialog-okay.ppm") ||
	e2e_fail "the screen-sized dialog does not show its content (large-dialog.png)"
read -r AT_X AT_Y <<<"$AT"
LEFT=$(((1024 - DIALOG_W) / 2)) TOP=$(((768 - DIALOG_H) / 2))
[ "$AT_X $((AT_Y + 40 - DIALOG_H))" = "$LEFT $TOP" ] ||
	e2e_fail "the dialog's content is at $AT_X,$((AT_Y + 40 - DIALOG_H)), not in the middle at $LEFT,$TOP"
e2e_check_pixels "$E2E_OUT/large-dialog.png" "0 0 #D8D8D8" "1023 767 #D8D8D8" \
	"$((LEFT - 1)) $TOP #D8D8D8" "$((LEFT + DIALOG_W)) $((TOP + DIALOG_H - 1)) #D8D8D8"
e2e_log "the screen-sized dialog: its ${DIALOG_W}x$DIALOG_H content in the middle at $LEFT,$TOP"
game_custom_board 12 10 5 "$LEFT" "$TOP"
e2e_wait_pixel "$GAME_WINDOW" 215 $((GAME_TOP + 226)) "#969696"
e2e_check_pixels "$E2E_OUT/wait.png" "216 $((GAME_TOP + 226)) #D8D8D8" "215 $((GAME_TOP + 227)) #D8D8D8"
game_shot "$GAME_WINDOW" "$E2E_OUT/custom.png"
game_expect_looks "$E2E_OUT/custom.png" 12 10 "############" "############" "############" \
	"############" "############" "############" "############" "############" "############" \
	"############"
e2e_log "typed into the centred dialog and its \"Okay\" clicked there: a fresh 12 x 10 board"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_pass

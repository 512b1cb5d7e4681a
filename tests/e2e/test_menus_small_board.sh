#!/usr/bin/env bash
# Menus on a window too small for them, on the real binary under Xvfb, first without a window
# manager, then under openbox: on a 1 x 1 custom board every item of both menus is reached
# with the mouse and chosen, each with its effect. A menu opens in a window of its own
# (override-redirect) that reaches past the main window's edges; "Scores", whose title lies
# past the window's right edge, shows beside it once a menu is open. One item is chosen by a
# press on its title dragged into the menu and released there; F10 opens the first menu; a
# menu closes when another window takes the focus.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require openbox xwininfo
e2e_start_xvfb 1280x1024

# A best time of 10 s for Beginner: "Clear High Scores" answered "Cancel" keeps it.
SCORES="01 0a 00 00 00 e7 03 00 00 e7 03 00 00"

# popups: "ID WIDTH HEIGHT X Y" of each override-redirect window of the game.
popups()
{
	local id info
	for id in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		info=$(xwininfo -id "$id" 2>/dev/null) || continue
		grep -q 'Override Redirect State: yes' <<<"$info" || continue
		awk -v id="$id" '
			/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
			/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
			END { print id, w, h, x, y }' <<<"$info"
	done
}

# wait_menu [NOT_HEIGHT]: sets MENU_W MENU_H MENU_X MENU_Y to the open menu's popup (the one
# taller than the bar's 20 pixels; with NOT_HEIGHT, one of another height) and TAIL_* to the
# bar's part beside the window, if any.
wait_menu()
{
	e2e_wait_until 5 menu_open "${1:-0}" || e2e_fail "no menu opened"
}

# menu_open NOT_HEIGHT: a menu's popup is open now; sets what wait_menu says.
menu_open()
{
	local id w h x y
	MENU_H=0
	TAIL_W=0
	while read -r id w h x y; do
		[ -n "$id" ] || continue
		if ((h == 20)); then
			TAIL_W=$w TAIL_X=$x TAIL_Y=$y
		elif ((h != $1)); then
			MENU_W=$w MENU_H=$h MENU_X=$x MENU_Y=$y
		fi
	done < <(popups)
	((MENU_H > 0))
}

no_menu()
{
	[ -z "$(popups)" ]
}

wait_no_menu()
{
	e2e_wait_until 5 no_menu || e2e_fail "the menu stayed open"
}

# The items of the menus: i an item, s a separator (7 pixels); items share the rest of the
# menu's height less 6 pixels of frame and padding. The names are for the messages.
GAME_ITEMS=(i:New-Game s i:Beginner i:Intermediate i:Expert i:Custom s i:Quit)
SCORES_ITEMS=(i:Show-High-Scores s i:Clear-High-Scores)

# item_center INDEX ITEM...: prints the screen point of the item in the open menu.
item_center()
{
	local index=$1 items=0 separators=0 row y=$((MENU_Y + 3)) k
	shift
	local layout=("$@")
	for k in "${layout[@]}"; do
		if [ "$k" = s ]; then separators=$((separators + 1)); else items=$((items + 1)); fi
	done
	row=$(((MENU_H - 6 - 7 * separators) / items))
	for ((k = 0; k < index; k++)); do
		if [ "${layout[k]}" = s ]; then y=$((y + 7)); else y=$((y + row)); fi
	done
	echo $((MENU_X + MENU_W / 2)) $((y + row / 2))
}

# open_menu game|scores: a click on "Game"; the pointer moved on to "Scores", beside the
# window, switches to that menu (as along any bar).
open_menu()
{
	xdotool mousemove --window "$GAME_WINDOW" 12 10 click 1
	wait_menu
	if [ "$1" = scores ]; then
		((TAIL_W > 0)) || e2e_fail "the titles past the window's edge are not shown"
		local gameHeight=$MENU_H
		xdotool mousemove $((TAIL_X + TAIL_W - 12)) $((TAIL_Y + 10))
		wait_menu "$gameHeight"
	fi
}

# choose game|scores INDEX: opens the menu and clicks its item.
choose()
{
	local menu=$1 index=$2 point
	open_menu "$menu"
	if [ "$menu" = game ]; then
		point=$(item_center "$index" "${GAME_ITEMS[@]}")
	else
		point=$(item_center "$index" "${SCORES_ITEMS[@]}")
	fi
	# shellcheck disable=SC2086  # "X Y"
	xdotool mousemove $point click 1
	wait_no_menu
}

wait_width()
{
	e2e_wait_until 5 game_size_is "$1" || e2e_fail "$2: the window is $GAME_W wide, not $1"
}

# tiny_board: the 1 x 1 board, through the dialog opened by Ctrl+4.
tiny_board()
{
	game_key ctrl+4
	game_custom_board 1 1 1
	wait_width 40 "the 1 x 1 board"
}

# cell_look: the board's one cell: '#' covered, anything else once uncovered.
cell_look()
{
	game_shot "$GAME_WINDOW" "$E2E_OUT/cell.png"
	game_looks "$E2E_OUT/cell.png" 1 1
}

# cell_is LOOK: the board's one cell looks so now; sets look.
cell_is()
{
	look=$(cell_look)
	[ "$look" = "$1" ]
}

# alert_shown: sets alert to a window of the game, not the main window, that is no popup.
alert_shown()
{
	local id
	for id in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		[ "$id" != "$GAME_WINDOW" ] || continue
		if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: no'; then
			alert=$id
		fi
	done
	[ -n "$alert" ]
}

# viewable WINDOW: the window is mapped and shown.
viewable()
{
	xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

session()
{
	local wm=$1 alert look x y
	mkdir -p "$XDG_CONFIG_HOME"
	e2e_write_hex "$GAME_SCORES" "$SCORES"
	game_start "game-$wm"
	tiny_board

	# F10 opens "Game"; Escape closes it.
	game_key F10
	wait_menu
	((MENU_X + MENU_W > GAME_X + GAME_W)) || e2e_fail "$wm: the menu does not reach past the window"
	game_key Escape
	wait_no_menu

	# "New Game": the one cell is a mine; after it went off, the board is covered again.
	game_cell 1 0 0
	e2e_wait_until --every 0.1 5 e2e_not cell_is "#" || e2e_fail "$wm: the click uncovered nothing"
	choose game 0
	e2e_wait_until --every 0.1 5 cell_is "#" || true
	[ "$(cell_look)" = "#" ] || e2e_fail "$wm: \"New Game\" left the board as it was"

	# The levels resize the window; Expert by a press on "Game" dragged to it (the item is
	# highlighted on the way) and released there.
	choose game 2
	wait_width 152 "$wm: Beginner"
	tiny_board
	choose game 3
	wait_width 280 "$wm: Intermediate"
	tiny_board
	xdotool mousemove --window "$GAME_WINDOW" 12 10 mousedown 1
	wait_menu
	read -r x y <<<"$(item_center 4 "${GAME_ITEMS[@]}")"
	xdotool mousemove $((x - 5)) "$y" sleep 0.1 mousemove "$x" "$y"
	e2e_wait_screen_pixel $((MENU_X + 4)) "$y" '#4060A8'
	xdotool mouseup 1
	wait_width 504 "$wm: Expert"
	tiny_board

	# "Custom..." opens the dialog with the board's numbers: "Okay" keeps the 1 x 1 board.
	choose game 5
	game_custom_board 1 1 1
	wait_width 40 "$wm: the dialog's board"

	choose scores 0
	e2e_wait_window "High Scores" "$GAME_PID"
	local scores=$E2E_WINDOW
	# Another window that takes the focus closes an open menu, which would float above it.
	xdotool windowmove --sync "$scores" 600 100
	xdotool windowfocus --sync "$GAME_WINDOW"
	open_menu game
	xdotool windowfocus --sync "$scores"
	wait_no_menu
	e2e_close "$scores"
	e2e_wait_gone "High Scores"

	# "Clear High Scores" asks; Escape answers "Cancel".
	choose scores 2
	alert=
	e2e_wait_until 5 alert_shown || e2e_fail "$wm: \"Clear High Scores\" asked nothing"
	xdotool windowfocus --sync "$alert" key Escape
	e2e_wait_until 5 e2e_not viewable "$alert" || true

	# "Quit" last: status 0, and the best time is still there.
	choose game 7
	e2e_expect_exit "$GAME_PID" 0 "$wm: \"Quit\" ended the game"
	[ "$(game_scores_hex)" = "$SCORES" ] ||
		e2e_fail "$wm: \"Cancel\" changed the best times: $(game_scores_hex)"
	e2e_log "$wm: every item of both menus chosen with the mouse on a 1 x 1 board"
}

session bare

e2e_start_openbox
session openbox

e2e_pass

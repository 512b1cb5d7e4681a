#!/usr/bin/env bash
# A paste of megabytes from another X program into the custom-board dialog of the real
# binary under Xvfb: the owner sends text of 1 MB and more in pieces, and the field takes
# its first 4,096 bytes, so "Okay" applies the number the text begins with.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_CLIP_OWNER"
e2e_start_xvfb 1280x1024

game_start paste
BEGINNER_W=$GAME_W

# paste_width NAME TEXT_FILE COLUMNS: the text pasted over the Width field, then "Okay";
# the board must then be COLUMNS wide.
paste_width()
{
	local name=$1 file=$2 columns=$3 owner
	e2e_start "$name-owner" "$E2E_CLIP_OWNER" "$file"
	owner=$E2E_PID
	e2e_wait_line "$E2E_OUT/$name-owner.out" '^ready$'
	game_key ctrl+4
	e2e_wait_window "Custom Board" "$GAME_PID"
	DIALOG=$E2E_WINDOW
	xdotool mousemove --window "$DIALOG" 150 20 click 1
	xdotool windowfocus --sync "$DIALOG" key ctrl+a ctrl+v
	xdotool mousemove --window "$DIALOG" 145 117 click 1
	e2e_wait_until 5 e2e_not e2e_title_shown "Custom Board" ||
		e2e_fail "$name: the dialog stayed open after \"Okay\" (the paste gave no number)"
	e2e_wait_until 5 game_size_is $((16 * columns + 24)) ||
		e2e_fail "$name: the window is $GAME_W wide, not $columns columns"
	e2e_stop "$owner"
	e2e_log "$name: the board became $columns columns wide"
}

# Below the owner's piece size, in one answer; above it, in pieces.
{ printf 9; head -c 1000000 /dev/zero | tr '\0' x; } >"$E2E_OUT/small.txt"
{ printf 12; head -c $((2 << 20)) /dev/zero | tr '\0' x; } >"$E2E_OUT/large.txt"
paste_width "one-megabyte" "$E2E_OUT/small.txt" 9
paste_width "two-megabytes" "$E2E_OUT/large.txt" 12
((BEGINNER_W == 152)) || e2e_fail "the Beginner window was $BEGINNER_W wide"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_pass

#!/usr/bin/env bash
# The X PRIMARY selection, both ways, with xclip and the custom-board dialog of the real
# binary under Xvfb: text selected in a field is offered as PRIMARY; a middle click in a
# field pastes PRIMARY there; one of a type that is no text pastes nothing; one of a megabyte,
# sent in pieces, fills the field with its first 4,096 bytes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require xclip
e2e_start_xvfb 1280x1024

# The dialog's Width field, and its "Okay" button, in the dialog's coordinates.
WIDTH_FIELD="150 20"
OKAY="145 117"

# primary_is TEXT: PRIMARY holds TEXT now.
primary_is()
{
	[ "$(timeout 2 xclip -o -selection primary 2>/dev/null)" = "$1" ]
}

# own_primary NAME FILE [TYPE]: xclip owns PRIMARY with the file's bytes (as text, or of
# TYPE), until another program takes it.
own_primary()
{
	local -a type=()
	[ -z "${3:-}" ] || type=(-t "$3")
	e2e_start "$1" xclip -quiet -selection primary "${type[@]}" -i "$2"
	e2e_wait_until 5 xclip_owns "${3:-UTF8_STRING}" "$2" || e2e_fail "$1: xclip does not own PRIMARY"
}

# xclip_owns TYPE FILE: the owner of PRIMARY offers TYPE, and as text, what FILE begins with.
xclip_owns()
{
	timeout 2 xclip -o -selection primary -t TARGETS 2>/dev/null | grep -qx "$1" || return 1
	[ "$1" != UTF8_STRING ] ||
		[ "$(timeout 2 xclip -o -selection primary 2>/dev/null | head -c 16)" = "$(head -c 16 "$2")" ]
}

# open_dialog: the custom-board dialog, its Width field emptied.
open_dialog()
{
	game_key ctrl+4
	e2e_wait_window "Custom Board" "$GAME_PID"
	DIALOG=$E2E_WINDOW
	# Without a window manager it opens over the main window.
	xdotool windowmove "$DIALOG" 600 100
	xdotool mousemove --window "$DIALOG" $WIDTH_FIELD click 1
	xdotool windowfocus --sync "$DIALOG" key ctrl+a
}

# middle_click_width: a middle click at the end of the Width field.
middle_click_width()
{
	xdotool mousemove --window "$DIALOG" $WIDTH_FIELD click 2
}

# okay_gives COLUMNS: "Okay" closes the dialog and the board is COLUMNS wide.
okay_gives()
{
	xdotool mousemove --window "$DIALOG" $OKAY click 1
	e2e_wait_until 5 e2e_not e2e_title_shown "Custom Board" ||
		e2e_fail "the dialog stayed open after \"Okay\" (the Width field held no number)"
	e2e_wait_until 5 game_size_is $((16 * $1 + 24)) ||
		e2e_fail "the window is $GAME_W wide, not $1 columns"
}

game_start game

# Offered: Ctrl+A in the Width field selects its "8".
open_dialog
e2e_wait_until 5 primary_is 8 || e2e_fail "the selected \"8\" is not PRIMARY: \"$(timeout 2 xclip -o -selection primary 2>&1 || true)\""
e2e_log "the field's selection \"8\" is PRIMARY"

# Pasted: over the emptied field, none of a PRIMARY that is no text, then "12" as text.
xdotool windowfocus --sync "$DIALOG" key BackSpace
printf 77 >"$E2E_OUT/not-text"
own_primary not-text "$E2E_OUT/not-text" image/png
middle_click_width
printf 12 >"$E2E_OUT/twelve"
own_primary twelve "$E2E_OUT/twelve"
middle_click_width
okay_gives 12
e2e_log "a middle click pasted \"12\" and nothing of an image/png PRIMARY"

# A megabyte, which xclip sends in pieces, once the game has offered the selected "12".
open_dialog
e2e_wait_until 5 primary_is 12 || e2e_fail "the selected \"12\" is not PRIMARY"
xdotool windowfocus --sync "$DIALOG" key BackSpace
{ printf 9; head -c $((1 << 20)) /dev/zero | tr '\0' x; } >"$E2E_OUT/megabyte"
own_primary megabyte "$E2E_OUT/megabyte"
middle_click_width
okay_gives 9
e2e_log "a middle click pasted the start of a 1 MB PRIMARY"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_pass

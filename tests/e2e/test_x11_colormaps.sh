#!/usr/bin/env bash
# Windows that the game closes leave nothing behind in the X server: SDL makes a colormap for
# every window it creates and does not free it, so without the backend's own free each
# opening of the best-times window would keep one in the server for as long as the game runs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_COLORMAP"
e2e_start_xvfb 1280x1024

OPENINGS=20

game_start colormaps
[ "$("$E2E_COLORMAP" exists "$("$E2E_COLORMAP" of "$GAME_WINDOW")")" = 1 ] ||
	e2e_fail "the main window's colormap is not seen"
maps=()
for ((i = 0; i < OPENINGS; i++)); do
	game_key ctrl+s
	e2e_wait_window "High Scores" "$GAME_PID"
	maps+=("$("$E2E_COLORMAP" of "$E2E_WINDOW")")
	e2e_close "$E2E_WINDOW"
	e2e_wait_gone "High Scores"
done
none_left()
{
	LEFT=$("$E2E_COLORMAP" exists "${maps[@]}")
	[ "$LEFT" = 0 ]
}
e2e_wait_until 5 none_left ||
	e2e_fail "$LEFT of $OPENINGS closed best-times windows' colormaps are still in the X server"
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_log "$OPENINGS best-times windows opened and closed: none of their colormaps left in the X server"

e2e_pass

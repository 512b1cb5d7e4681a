#!/usr/bin/env bash
# Ending the real binary under Xvfb: Ctrl+Q with a custom dialog that holds an invalid entry
# (also with the entry's alert up) ends the program within a second with status 0 and the
# settings file written; SIGTERM, SIGHUP and SIGINT after a new best time quit the same way
# and keep it; a second SIGTERM while a press on the board holds up the quit ends the
# program at once, the best time written; so does the loss of the X server.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

# visible_windows PID: how many mapped windows the program has.
visible_windows()
{
	xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l || true
}

# shows_windows PID COUNT: the program shows that many windows now.
shows_windows()
{
	[ "$(visible_windows "$1")" = "$2" ]
}

# wait_windows PID COUNT: until the program shows that many windows.
wait_windows()
{
	e2e_wait_until 5 shows_windows "$1" "$2" || e2e_fail "the program shows $(visible_windows "$1") windows, not $2"
}

# held_shown: a screenshot, held.png, shows the board's first cell no longer covered.
held_shown()
{
	e2e_shot "$GAME_WINDOW" "$E2E_OUT/held.png"
	[ "$(game_looks "$E2E_OUT/held.png" 1 1)" != "#" ]
}

# Ctrl+Q with a dialog whose width is 0, without and with the alert that "Okay" brings up.
for alert in no yes; do
	rm -rf "$XDG_CONFIG_HOME"
	game_start "dialog-alert-$alert"
	game_key ctrl+4
	e2e_wait_window "Custom Board" "$GAME_PID"
	DIALOG=$E2E_WINDOW
	xdotool mousemove --window "$DIALOG" 150 20 click 1
	xdotool windowfocus --sync "$DIALOG" key ctrl+a type "0"
	if [ "$alert" = yes ]; then
		xdotool mousemove --window "$DIALOG" 145 117 click 1
		wait_windows "$GAME_PID" 3
	fi
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q (alert up: $alert) ended the game" 1
	[ "$(game_scores_hex)" = "$E2E_SCORES_DEFAULT" ] || e2e_fail "Ctrl+Q (alert up: $alert) wrote $(game_scores_hex)"
done
e2e_log "Ctrl+Q with an invalid dialog entry, alert up or not: status 0 within 1 s, file written"

# A signal after a new best time. A job in the background of a script starts with SIGINT
# ignored, which the game leaves so (as it leaves nohup's SIGHUP): give it the default.
for signal in TERM HUP INT; do
	rm -rf "$XDG_CONFIG_HOME"
	game_start "signal-$signal" env --default-signal=INT
	game_win_beginner
	kill -s "$signal" "$GAME_PID"
	e2e_expect_exit "$GAME_PID" 0 "SIG$signal ended the game"
	game_expect_best_time "SIG$signal"
done
e2e_log "SIGTERM, SIGHUP, SIGINT: status 0, the new best time written"

# A press held on the board (the cell drawn pressed, no longer covered) keeps the main window from answering the quit: a second
# SIGTERM ends the program at once, by that signal, after writing the best time.
rm -rf "$XDG_CONFIG_HOME"
game_start held
game_win_beginner
game_key ctrl+n
xdotool mousemove --window "$GAME_WINDOW" $((12 + 8)) $((GAME_TOP + 55 + 8)) mousedown 1
e2e_wait_until 5 held_shown || e2e_fail "the held press does not show"
# Signals of one kind do not queue: the second is sent once the first has been taken,
# which the best-times window's closing shows.
kill -s TERM "$GAME_PID"
wait_windows "$GAME_PID" 1
kill -s TERM "$GAME_PID"
e2e_expect_exit "$GAME_PID" $((128 + 15)) "two SIGTERMs ended the game" 2
xdotool mouseup 1
game_expect_best_time "a second SIGTERM"
e2e_log "a second SIGTERM during a held-up quit: ended by it at once, the best time written"

# The X server goes away after a new best time.
rm -rf "$XDG_CONFIG_HOME"
game_start lost
game_win_beginner
e2e_stop_xvfb
e2e_wait_exit "$GAME_PID"
game_expect_best_time "the X server's loss"
e2e_log "the X server's loss (status $E2E_STATUS): the best time written"

e2e_pass

#!/usr/bin/env bash
# Without a window manager a screen that shrinks (xrandr on the Xvfb, 1920x1200 to 1024x768)
# refits the game's window: a 999 x 999 board's window, as large as the screen before, is
# then no larger than the new screen and lies wholly on it, so its bottom and right edges can
# be scrolled to; when the screen grows back, so does the window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require xrandr
e2e_start_xvfb 1920x1200

# on_screen WIDTH HEIGHT: the main window lies wholly on a screen that large.
on_screen()
{
	game_geometry
	((GAME_X >= 0 && GAME_Y >= 0 && GAME_X + GAME_W <= $1 && GAME_Y + GAME_H <= $2))
}

game_start big
game_key ctrl+4
game_custom_board 999 999 10
e2e_wait_until 5 game_size_is 1920 1200 || e2e_fail "the 999 x 999 window is ${GAME_W}x$GAME_H, not the screen's size"

xrandr --newmode 1024x768 0 1024 0 0 0 768 0 0 0
xrandr --addmode screen 1024x768
xrandr --output screen --mode 1024x768
e2e_wait_until 5 on_screen 1024 768 ||
	e2e_fail "after the screen shrank to 1024x768 the window is ${GAME_W}x$GAME_H at $GAME_X,$GAME_Y"
e2e_log "the screen shrinks to 1024x768: the window refits to ${GAME_W}x$GAME_H at $GAME_X,$GAME_Y"

xrandr --output screen --mode 1920x1200
e2e_wait_until 5 game_size_is 1920 1200 ||
	e2e_fail "after the screen grew back the window is ${GAME_W}x$GAME_H"
e2e_log "the screen grows back to 1920x1200: so does the window"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
e2e_pass

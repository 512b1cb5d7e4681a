#!/usr/bin/env bash
# Another program's window laid over the game and taken away again: the game draws all it
# uncovers (menu bar, panel, face, counter, cells, frame), and its window is the same pixel
# for pixel as before. The X server keeps nothing of a covered window for it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_COVER"
e2e_start_xvfb 1280x1024

# A fresh board: no clock runs, so the window holds still for the comparison.
game_start game
game_shot "$GAME_WINDOW" "$E2E_OUT/before.png"

# shot_is_before: a screenshot of the game, after.png, equals before.png.
shot_is_before()
{
	e2e_shot "$GAME_WINDOW" "$E2E_OUT/after.png"
	e2e_same_pixels "$E2E_OUT/before.png" "$E2E_OUT/after.png"
}

# Over the right part of the window and past its edges, from above the menu bar.
mkfifo "$E2E_OUT/cover.in"
"$E2E_COVER" $((GAME_X + 50)) $((GAME_Y - 20)) 200 150 <"$E2E_OUT/cover.in" \
	>"$E2E_OUT/cover.out" 2>"$E2E_OUT/cover.err" &
e2e_track cover $!
COVER_PID=$E2E_PID
exec 4>"$E2E_OUT/cover.in"
e2e_wait_line "$E2E_OUT/cover.out" '^covered$'
e2e_shot_screen "$E2E_OUT/covered.png"
e2e_check_pixels "$E2E_OUT/covered.png" \
	"$((GAME_X + 100)) $((GAME_Y + GAME_TOP + 48)) #FF00FF" \
	"$((GAME_X + 49)) $((GAME_Y + GAME_TOP + 48)) #C8C8C8"

# End of input: the cover goes away.
exec 4>&-
e2e_expect_exit "$COVER_PID" 0 "the end of its input ended fw_cover"
# The redraw is the game's answer to the server's expose events: wait for it, a while; the
# check after says what differs.
e2e_wait_until --every 0.1 5 shot_is_before || true
e2e_same_image "$E2E_OUT/before.png" "$E2E_OUT/after.png" "$E2E_OUT/diff.png"

e2e_close "$GAME_WINDOW"
e2e_expect_exit "$GAME_PID" 0 "the close box ended the game"

e2e_pass

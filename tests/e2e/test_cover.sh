#!/usr/bin/env bash
# Another program's window laid over the game and taken away again: the game draws all it
# uncovers (menu bar, panel, face, counter, cells, frame), and its window is the same pixel
# for pixel as before. The X server keeps nothing of a covered window for it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
COVER=$E2E_HELPERS/fw_cover
[ -x "$COVER" ] || e2e_fail "not built: $COVER"
e2e_start_xvfb 1280x1024

# A fresh board: no clock runs, so the window holds still for the comparison.
game_start game
game_shot "$GAME_WINDOW" "$E2E_OUT/before.png"

# Over the right part of the window and past its edges, from above the menu bar.
mkfifo "$E2E_OUT/cover.in"
"$COVER" $((GAME_X + 50)) $((GAME_Y - 20)) 200 150 <"$E2E_OUT/cover.in" \
	>"$E2E_OUT/cover.out" 2>"$E2E_OUT/cover.err" &
COVER_PID=$!
E2E_PIDS+=("$COVER_PID")
exec 4>"$E2E_OUT/cover.in"
e2e_wait_line "$E2E_OUT/cover.out" '^covered$'
import -window root -depth 8 "png:$E2E_OUT/covered.png"
e2e_check_pixels "$E2E_OUT/covered.png" \
	"$((GAME_X + 100)) $((GAME_Y + GAME_TOP + 48)) #FF00FF" \
	"$((GAME_X + 49)) $((GAME_Y + GAME_TOP + 48)) #C8C8C8"

# End of input: the cover goes away.
exec 4>&-
e2e_wait_exit "$COVER_PID"
[ "$E2E_STATUS" = 0 ] || e2e_fail "fw_cover ended with status $E2E_STATUS: $(cat "$E2E_OUT/cover.err")"
# The redraw is the game's answer to the server's expose events: wait for it, a while.
for ((i = 0; i < 50; i++)); do
	e2e_shot "$GAME_WINDOW" "$E2E_OUT/after.png"
	[ "$(compare -metric AE "$E2E_OUT/before.png" "$E2E_OUT/after.png" null: 2>&1)" = 0 ] && break
	sleep 0.1
done
e2e_same_image "$E2E_OUT/before.png" "$E2E_OUT/after.png" "$E2E_OUT/diff.png"

e2e_close "$GAME_WINDOW"
e2e_wait_exit "$GAME_PID"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after the close box"

e2e_pass

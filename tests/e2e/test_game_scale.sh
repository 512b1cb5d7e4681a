#!/usr/bin/env bash
# The Beginner window at display scales 2 and 3 (--scale): its screenshot equals the 1x
# screenshot enlarged by nearest neighbour, pixel for pixel, before and after a click made
# at scaled coordinates, which acts on the cell under it as the same click does at 1x.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

CELL_X=3
CELL_Y=4

# run SCALE: starts the game at that scale, shoots it, clicks the cell, shoots again, quits.
run()
{
	local scale=$1 x y
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$E2E_FAKE_TIME e2e_start "x$scale" "$E2E_BINARY" --scale "$scale"
	GAME_PID=$E2E_PID
	e2e_wait_window Fieldwarden "$GAME_PID"
	GAME_WINDOW=$E2E_WINDOW
	game_geometry
	[ "$GAME_W $GAME_H" = "$((152 * scale)) $((215 * scale))" ] ||
		e2e_fail "scale $scale: the window is ${GAME_W}x$GAME_H"
	game_shot "$GAME_WINDOW" "$E2E_OUT/start-$scale.png"
	# The cell's centre in display pixels; the board view starts below the 20-pixel bar.
	x=$((scale * (12 + 16 * CELL_X + 8)))
	y=$((scale * (20 + 55 + 16 * CELL_Y + 8)))
	xdotool mousemove --window "$GAME_WINDOW" "$x" "$y" click 1
	sleep 0.2
	game_shot "$GAME_WINDOW" "$E2E_OUT/clicked-$scale.png"
	game_key ctrl+q
	e2e_wait_exit "$GAME_PID"
	[ "$E2E_STATUS" = 0 ] || e2e_fail "scale $scale: Ctrl+Q ended the game with status $E2E_STATUS"
}

run 1
[ "$(compare -metric AE "$E2E_OUT/start-1.png" "$E2E_OUT/clicked-1.png" null: 2>&1)" != 0 ] ||
	e2e_fail "the click at 1x changed nothing"
for scale in 2 3; do
	run "$scale"
	for shot in start clicked; do
		convert "$E2E_OUT/$shot-1.png" -filter point -resize "$((100 * scale))%" \
			"$E2E_OUT/$shot-1-at-$scale.png"
		e2e_same_image "$E2E_OUT/$shot-1-at-$scale.png" "$E2E_OUT/$shot-$scale.png" \
			"$E2E_OUT/$shot-diff-$scale.png"
	done
	e2e_log "scale $scale: the window is the 1x window enlarged, before and after the click"
done
e2e_pass

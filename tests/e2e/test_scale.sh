#!/usr/bin/env bash
# The display scale under Xvfb: at FIELDWARDEN_SCALE 2 and 3 the window is the 1x window
# enlarged by nearest neighbour, pixel for pixel, before and after presses that draw; a
# press at scaled coordinates arrives in the window's own, and what a thread other than the
# main one presents itself is scaled as well. A bad setting falls back to 1.
source "$(dirname "$0")/lib.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

# Presses in window coordinates: button, x, y, the bits MouseDown sees.
PRESSES=("1 12 44 1" "3 33 44 2" "2 70 30 4" "1 5 5 1")

# run_probe SCALE: shots before and after the presses in scale-SCALE-before/after.png.
run_probe()
{
	local scale=$1 press button x y bits sx sy
	FIELDWARDEN_SCALE=$scale e2e_start "probe-$scale" "$E2E_PROBE"
	local pid=$E2E_PID out=$E2E_OUT/probe-$scale.out
	e2e_wait_window Probe "$pid"
	local w=$E2E_WINDOW
	read -r X Y WIDTH HEIGHT <<<"$(e2e_geometry "$w")"
	[ "$X $Y $WIDTH $HEIGHT" = "$((40 * scale)) $((30 * scale)) $((80 * scale)) $((60 * scale))" ] ||
		e2e_fail "scale $scale: window at $X,$Y size ${WIDTH}x$HEIGHT"
	e2e_wait_pixel "$w" $((15 * scale)) $((15 * scale)) '#FF0000'
	e2e_shot "$w" "$E2E_OUT/scale-$scale-before.png"

	for press in "${PRESSES[@]}"; do
		read -r button x y bits <<<"$press"
		# The last display pixel of the window pixel: the mapping must round down.
		sx=$((x * scale + scale - 1))
		sy=$((y * scale + scale - 1))
		xdotool mousemove --window "$w" "$sx" "$sy" click "$button"
		e2e_wait_line "$out" "^MouseDown $x $y $bits "
		e2e_wait_pixel "$w" $((x * scale)) $((y * scale)) \
			"$(case $bits in 1) echo '#FFFF00' ;; 2) echo '#00FFFF' ;; 4) echo '#FF00FF' ;; esac)"
	done
	# Drawn by a thread of its own while the main thread is held: put by that thread, scaled,
	# and what it drew later in order (the last field never without the large one before it,
	# which at scale 3 is for the main thread to present).
	xdotool key t
	e2e_wait_line "$out" '^MainHeld$'
	e2e_wait_line "$out" '^TickDrawn$'
	e2e_wait_pixel "$w" $((38 * scale)) $((26 * scale)) '#800080'
	e2e_shot "$w" "$E2E_OUT/held-$scale.png"
	[ "$(e2e_pixel "$E2E_OUT/held-$scale.png" $((50 * scale)) $((26 * scale)))" != '#008080' ] ||
		[ "$(e2e_pixel "$E2E_OUT/held-$scale.png" $((40 * scale)) $((40 * scale)))" = '#006400' ] ||
		e2e_fail "scale $scale: the last field showed before the one drawn before it"
	kill -USR1 "$pid"
	e2e_wait_line "$out" '^MainFree$'
	e2e_wait_pixel "$w" $((40 * scale)) $((40 * scale)) '#006400'
	e2e_wait_pixel "$w" $((50 * scale)) $((26 * scale)) '#008080'
	e2e_shot "$w" "$E2E_OUT/scale-$scale-after.png"
	e2e_close "$w"
	e2e_expect_exit "$pid" 0 "scale $scale: the close box ended the probe"
}

run_probe 1
for scale in 2 3; do
	run_probe "$scale"
	for when in before after; do
		convert "$E2E_OUT/scale-1-$when.png" -filter point -resize "${scale}00%" \
			"$E2E_OUT/expected-$scale-$when.png"
		e2e_same_image "$E2E_OUT/scale-$scale-$when.png" "$E2E_OUT/expected-$scale-$when.png" \
			"$E2E_OUT/diff-$scale-$when.png"
	done
	e2e_log "scale $scale equals scale 1 enlarged, before and after the presses"
done

# A scaled window that would reach past the screen's edge is moved back onto it.
for case in "1 400 300 400 300" "3 400 300 1040 844" "2 600 10 1120 20"; do
	read -r scale left top x y <<<"$case"
	FIELDWARDEN_SCALE=$scale e2e_start "probe-at" "$E2E_PROBE" --at "$left" "$top"
	pid=$E2E_PID
	e2e_wait_window Probe "$pid"
	read -r X Y WIDTH HEIGHT <<<"$(e2e_geometry "$E2E_WINDOW")"
	[ "$X $Y $WIDTH $HEIGHT" = "$x $y $((80 * scale)) $((60 * scale))" ] ||
		e2e_fail "scale $scale, frame at $left,$top: window at $X,$Y size ${WIDTH}x$HEIGHT"
	e2e_close "$E2E_WINDOW"
	e2e_wait_exit "$pid"
done

# A setting that is not a scale: a message on stderr, and the window at 1x.
for bad in 0 4 2x abc -1; do
	FIELDWARDEN_SCALE=$bad e2e_start "probe-bad" "$E2E_PROBE"
	pid=$E2E_PID
	e2e_wait_window Probe "$pid"
	read -r X Y WIDTH HEIGHT <<<"$(e2e_geometry "$E2E_WINDOW")"
	[ "$WIDTH $HEIGHT" = "80 60" ] || e2e_fail "FIELDWARDEN_SCALE=$bad: window ${WIDTH}x$HEIGHT"
	grep -q "FIELDWARDEN_SCALE=\"$bad\" is not a scale" "$E2E_OUT/probe-bad.err" ||
		e2e_fail "FIELDWARDEN_SCALE=$bad: no message; stderr: $(cat "$E2E_OUT/probe-bad.err")"
	e2e_close "$E2E_WINDOW"
	e2e_expect_exit "$pid" 0 "FIELDWARDEN_SCALE=$bad: the close box ended the probe"
done

e2e_pass

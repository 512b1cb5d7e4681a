#!/usr/bin/env bash
# A window larger than the screen under Xvfb: it is shown through a screen-sized viewport
# that the wheel and the scrolling keys move (clamped at the edges), what scrolling
# uncovers is drawn, presses arrive in window coordinates, and at scale 2 every view of
# it equals the 1x one enlarged.
source "$(dirname "$0")/lib.sh"

e2e_require_tools

CONTENT_W=1000
CONTENT_H=800
VIEW_W=320
VIEW_H=240

# The probe's grid at a window pixel: black lines every 16 pixels, cells (2 cx, 2 cy, 200).
grid()
{
	local x=$1 y=$2
	if ((x % 16 == 0 || y % 16 == 0)); then
		echo '#000000'
	else
		printf '#%02X%02XC8\n' $((2 * (x / 16))) $((2 * (y / 16)))
	fi
}

# Each step: an action, then the viewport origin it leads to.
STEPS=(
	"none|0 0"
	"wheel 1 5|0 48"
	"wheel 2 5|0 144"
	"wheel 1 4|0 96"
	"shift-wheel 5|48 96"
	"wheel 1 7|96 96"
	"wheel 1 6|48 96"
	"press|48 96"
	"key End|48 560"
	"key Home|48 0"
	"key Page_Down|48 224"
	"key Down|48 240"
	"key Right|64 240"
	"key shift+End|680 240"
	"key shift+Page_Up|376 240"
	"key Up|376 224"
	"spin 5|376 560"
	"key Down|376 560"
	"key shift+Home|0 560"
	"key Left|0 560"
	"key shift+Left|0 560"
)

run_probe()
{
	local scale=$1 step action words vx vy i w pid out
	e2e_start_xvfb "$((VIEW_W * scale))x$((VIEW_H * scale))"
	FIELDWARDEN_SCALE=$scale e2e_start "probe-$scale" "$E2E_PROBE" --big $CONTENT_W $CONTENT_H
	pid=$E2E_PID
	out=$E2E_OUT/probe-$scale.out
	e2e_wait_window Probe "$pid"
	w=$E2E_WINDOW
	read -r _ _ WIDTH HEIGHT <<<"$(e2e_geometry "$w")"
	[ "$WIDTH $HEIGHT" = "$((VIEW_W * scale)) $((VIEW_H * scale))" ] ||
		e2e_fail "scale $scale: a ${CONTENT_W}x$CONTENT_H window is shown ${WIDTH}x$HEIGHT"
	xdotool windowfocus --sync "$w"

	i=0
	for step in "${STEPS[@]}"; do
		action=${step%|*}
		read -r vx vy <<<"${step#*|}"
		read -r -a words <<<"$action"
		set -- "${words[@]}"
		case $1 in
			none) ;;
			wheel)
				xdotool mousemove --window "$w" $((100 * scale)) $((100 * scale)) \
					click --repeat "$2" --delay 20 "$3" ;;
			shift-wheel)
				xdotool mousemove --window "$w" $((100 * scale)) $((100 * scale)) \
					keydown shift click "$2" keyup shift ;;
			spin)
				# Notches faster than the window thread moves the viewport.
				xdotool mousemove --window "$w" $((100 * scale)) $((100 * scale)) \
					click --repeat 25 --delay 1 "$2" ;;
			key) xdotool key "$2" ;;
			press)
				xdotool mousemove --window "$w" $((20 * scale + scale - 1)) $((20 * scale)) click 1
				e2e_wait_line "$out" "^MouseDown $((vx + 20)) $((vy + 20)) 1 " ;;
		esac
		# Draw fills the viewport top to bottom and a present shows everything drawn
		# before it: once the last corner shows, all of the viewport does.
		e2e_wait_pixel "$w" $(((VIEW_W - 1) * scale)) $(((VIEW_H - 1) * scale)) \
			"$(grid $((vx + VIEW_W - 1)) $((vy + VIEW_H - 1)))"
		cp "$E2E_OUT/wait.png" "$E2E_OUT/scale-$scale-step-$i.png"
		e2e_check_pixels "$E2E_OUT/scale-$scale-step-$i.png" \
			"$((20 * scale)) $((20 * scale)) $(grid $((vx + 20)) $((vy + 20)))" \
			"$((17 * scale)) $((3 * scale)) $(grid $((vx + 17)) $((vy + 3)))" \
			"0 0 $(grid "$vx" "$vy")"
		i=$((i + 1))
	done

	# The scrolling keys scrolled; only Shift+Left (which never scrolls) reached the window.
	keys=$(grep '^KeyDown' "$out" | tr '\n' '|' || true)
	[ "$keys" = "KeyDown 1c 1|" ] || e2e_fail "scale $scale: keys that reached the window: $keys"

	e2e_close "$w"
	e2e_expect_exit "$pid" 0 "scale $scale: the close box ended the probe"
	e2e_stop_xvfb
}

run_probe 1
e2e_log "scale 1: ${#STEPS[@]} viewport positions drawn as expected"
run_probe 2
for ((i = 0; i < ${#STEPS[@]}; i++)); do
	convert "$E2E_OUT/scale-1-step-$i.png" -filter point -resize 200% "$E2E_OUT/expected-2-step-$i.png"
	e2e_same_image "$E2E_OUT/scale-2-step-$i.png" "$E2E_OUT/expected-2-step-$i.png" \
		"$E2E_OUT/diff-2-step-$i.png"
done
e2e_log "scale 2: every viewport position equals scale 1 enlarged"

e2e_pass

#!/usr/bin/env bash
# The Beginner window at display scales 2 and 3, chosen by --scale or by the desktop (the X
# resource Xft.dpi that xrdb sets, where 192 and the 150 % desktops' 144 both give 2;
# GDK_SCALE=3): its screenshot equals the 1x screenshot enlarged by nearest neighbour, pixel
# for pixel, before and after a click made at scaled coordinates, which acts on the cell
# under it as the same click does at 1x; a level change there sizes the window at the scale
# too.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require xrdb
e2e_start_xvfb 1280x1024

CELL_X=3
CELL_Y=4

# expect_size WHAT WIDTH HEIGHT: until the main window has that size (a level change is
# carried out by the window system a little later).
expect_size()
{
	e2e_wait_until 2.5 game_size_is "$2" "$3" || e2e_fail "$1: the window is ${GAME_W}x$GAME_H, not $2x$3"
}

# run SCALE HOW: starts the game at that scale, chosen HOW (option: --scale; xftDPI: Xft.dpi
# DPI; gdk: GDK_SCALE), shoots it, clicks the cell, shoots again, quits.
run()
{
	local scale=$1 how=$2 x y
	local -a env=("FW_FAKE_TIME=$GAME_SEED" "LD_PRELOAD=$E2E_FAKE_TIME") args=()
	case $how in
	option) args=(--scale "$scale") ;;
	xft*) echo "Xft.dpi: ${how#xft}" | xrdb -nocpp -merge ;;
	gdk) env+=(GDK_SCALE="$scale") ;;
	esac
	e2e_start "$how-$scale" env "${env[@]}" "$E2E_BINARY" "${args[@]}"
	game_shown "$how-$scale"
	[ "$GAME_W $GAME_H" = "$((152 * scale)) $((215 * scale))" ] ||
		e2e_fail "scale $scale by $how: the window is ${GAME_W}x$GAME_H"
	game_shot "$GAME_WINDOW" "$E2E_OUT/start-$how-$scale.png"
	# The cell's centre in display pixels; the board view starts below the 20-pixel bar.
	x=$((scale * (12 + 16 * CELL_X + 8)))
	y=$((scale * (20 + 55 + 16 * CELL_Y + 8)))
	xdotool mousemove --window "$GAME_WINDOW" "$x" "$y" click 1
	sleep 0.2
	game_shot "$GAME_WINDOW" "$E2E_OUT/clicked-$how-$scale.png"
	# Intermediate, then Beginner again: each window size is the 1x size at the scale (at
	# 3 Intermediate is taller than this screen, so only Beginner's return is measured).
	game_key ctrl+2
	if ((scale < 3)); then
		expect_size "Intermediate at scale $scale by $how" $((280 * scale)) $((343 * scale))
	fi
	game_key ctrl+1
	expect_size "Beginner again at scale $scale by $how" $((152 * scale)) $((215 * scale))
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "scale $scale by $how: Ctrl+Q ended the game"
	[ "${how#xft}" = "$how" ] || xrdb -remove
}

# hide_clock FILE SCALE: the time counter painted over. It runs from the click, and a slow
# build (the sanitizers' under load) may take its shot a second later than the 1x run did.
hide_clock()
{
	local s=$2
	convert "$1" -fill black -draw "rectangle $((93 * s)),$((35 * s)) $((134 * s - 1)),$((59 * s - 1))" "$1"
}

run 1 option
! e2e_same_pixels "$E2E_OUT/start-option-1.png" "$E2E_OUT/clicked-option-1.png" ||
	e2e_fail "the click at 1x changed nothing"
for case in "2 option" "3 option" "2 xft192" "2 xft144" "3 gdk"; do
	read -r scale how <<<"$case"
	run "$scale" "$how"
	for shot in start clicked; do
		convert "$E2E_OUT/$shot-option-1.png" -filter point -resize "$((100 * scale))%" \
			"$E2E_OUT/$shot-1-at-$scale.png"
		if [ $shot = clicked ]; then
			hide_clock "$E2E_OUT/$shot-1-at-$scale.png" "$scale"
			hide_clock "$E2E_OUT/$shot-$how-$scale.png" "$scale"
		fi
		e2e_same_image "$E2E_OUT/$shot-1-at-$scale.png" "$E2E_OUT/$shot-$how-$scale.png" \
			"$E2E_OUT/$shot-diff-$how-$scale.png"
	done
	e2e_log "scale $scale by $how: the window is the 1x window enlarged, before and after the click"
done
e2e_pass

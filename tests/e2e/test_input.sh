#!/usr/bin/env bash
# The mouse as a hand and a real mouse use it, through XTest (fw_xinput), on the real binary:
# a press held for a second under a pointer moving at 1 kHz acts at its release and the
# window answers a shortcut right after; a left+right chord whose presses come 15 ms apart
# clears around a number; a right press dragged out of the window, in and out again and
# released outside (SDL reports no release for it) leaves the game answering; a click after
# the window shrank under a pointer that moved with no button held acts where it is. Bare X
# first, then the same under a window manager (openbox).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require openbox
e2e_require_built "$E2E_XINPUT"
XINPUT=$E2E_XINPUT
e2e_start_xvfb 1280x1024

mapfile -t PLAN < <("$GAME_PLAN" 8 8 10 "$GAME_SEED")
read -r _ CLICK_X CLICK_Y <<<"$(printf '%s\n' "${PLAN[@]}" | grep -m1 '^click ')"
read -r _ FLAG_X FLAG_Y <<<"$(printf '%s\n' "${PLAN[@]}" | grep -m1 '^flag ')"
read -r _ CHORD_X CHORD_Y <<<"$(printf '%s\n' "${PLAN[@]}" | grep -m1 '^chord ')"
EXPECT=()
for step in "${PLAN[@]}"; do
	[ "${step%% *}" = expect ] && EXPECT+=("${step#expect }")
done

# cell_at X Y: the middle of cell (X, Y) in the main window.
cell_at()
{
	echo "$((12 + 16 * $1 + 8)) $((GAME_TOP + 55 + 16 * $2 + 8))"
}

# wait_width WIDTH SECONDS: until the main window is that wide.
wait_width()
{
	e2e_wait_until "$2" game_size_is "$1" || e2e_fail "the main window stayed $GAME_W wide, not $1, for $2 s"
}

# session WM: one run of the game; WM is "bare" or "openbox".
session()
{
	local wm=$1 sx sy looks
	game_start "game-$wm"

	# A second's press under a 1 kHz pointer: the flood comes at its release, and a
	# shortcut right after it is answered.
	read -r sx sy <<<"$(cell_at "$CLICK_X" "$CLICK_Y")"
	"$XINPUT" in "$GAME_WINDOW" move "$sx" "$sy" down 1 jitter 1000 1000 "$sx" "$sy" up 1
	game_shot "$GAME_WINDOW" "$E2E_OUT/$wm-held.png"
	game_expect_looks "$E2E_OUT/$wm-held.png" 8 8 "${EXPECT[@]}"
	game_key ctrl+2
	wait_width 280 1
	game_key ctrl+1
	wait_width 152 2
	e2e_log "$wm: 1 s press at 1 kHz flooded at its release; Ctrl+2 answered at once"

	# A hand's chord: left, then right 15 ms later, on a number whose flag is set.
	game_cell 1 "$CLICK_X" "$CLICK_Y"
	game_cell 3 "$FLAG_X" "$FLAG_Y"
	read -r sx sy <<<"$(cell_at "$CHORD_X" "$CHORD_Y")"
	"$XINPUT" in "$GAME_WINDOW" move "$sx" "$sy" down 1 sleep 15 down 3 sleep 80 up 1 sleep 10 up 3
	game_shot "$GAME_WINDOW" "$E2E_OUT/$wm-chord.png"
	mapfile -t looks < <(game_looks "$E2E_OUT/$wm-chord.png" 8 8)
	local dx dy cx cy
	for ((dy = -1; dy <= 1; dy++)); do
		for ((dx = -1; dx <= 1; dx++)); do
			cx=$((CHORD_X + dx))
			cy=$((CHORD_Y + dy))
			((cx >= 0 && cx < 8 && cy >= 0 && cy < 8)) || continue
			[ "${looks[cy]:cx:1}" != "#" ] ||
				e2e_fail "$wm: after the chord cell ($cx, $cy) is still covered: ${looks[*]}"
		done
	done
	e2e_log "$wm: left+right 15 ms apart cleared around ($CHORD_X, $CHORD_Y)"

	# A right press dragged out, in and out again, released outside the window.
	game_key ctrl+n
	read -r sx sy <<<"$(cell_at 4 4)"
	local out=$((GAME_W + 200))
	"$XINPUT" in "$GAME_WINDOW" move "$sx" "$sy" down 3 sleep 50 move "$out" "$sy" sleep 50 \
		move "$sx" "$sy" sleep 50 move "$out" "$sy" sleep 50 up 3 sleep 100
	# The game still answers the board: a right click flags (SDL itself still holds the
	# button it never saw released, and reports only the release of the next press).
	read -r sx sy <<<"$(cell_at 6 1)"
	"$XINPUT" in "$GAME_WINDOW" move "$sx" "$sy" sleep 30 down 3 sleep 60 up 3
	game_shot "$GAME_WINDOW" "$E2E_OUT/$wm-dragged.png"
	mapfile -t looks < <(game_looks "$E2E_OUT/$wm-dragged.png" 8 8)
	[ "${looks[1]:6:1}" = F ] || e2e_fail "$wm: the right click after the lost release did not flag: ${looks[*]}"
	[ "${looks[4]:4:1}" = "#" ] || e2e_fail "$wm: the press released outside acted on its cell"

	# The server sends no move with no button held: the last position SDL saw is where the
	# pointer came in, at the right of an Intermediate board. Moved on to the left, the
	# pointer stays in the window that shrinks to Beginner around it, and its right click
	# flags the cell under it, though the place SDL last saw now lies outside the window.
	game_key ctrl+2
	wait_width 280 1
	game_geometry
	xdotool mousemove $((GAME_X + GAME_W + 50)) $((GAME_Y + 100))
	xdotool mousemove --window "$GAME_WINDOW" 260 $((GAME_TOP + 55 + 8))
	read -r sx sy <<<"$(cell_at 2 2)"
	xdotool mousemove --window "$GAME_WINDOW" "$sx" "$sy"
	game_key ctrl+1
	wait_width 152 2
	game_geometry
	xdotool click 3
	e2e_wait_until 5 game_shows_looks "$E2E_OUT/$wm-shrunk.png" 8 8 \
		"########" "########" "##F#####" "########" "########" "########" "########" "########" ||
		e2e_fail "$wm: a right click after the window shrank under the pointer: ${GAME_LOOK[*]}"
	e2e_log "$wm: a click after the window shrank under a still pointer flagged its cell"
	local start
	start=$(date +%s%N)
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "$wm: Ctrl+Q ended the game" 1
	e2e_log "$wm: release lost outside the window: the game answered, Ctrl+Q exited 0 in" \
		"$((($(date +%s%N) - start) / 1000000)) ms"
}

session bare

e2e_start_openbox
session openbox

e2e_pass

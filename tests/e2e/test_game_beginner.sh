#!/usr/bin/env bash
# A Beginner game by clicks on the real binary under Xvfb, with time() fixed so that the
# mines lie where the placement rule puts them: an empty cell floods, a flag and a chord
# (right and middle button), the last safe cell wins and opens the best-times window.
# The best time survives a real quit: the next run shows it through "Show High Scores".
# Every run ends with status 0: by Ctrl+Q, by Ctrl+Q again, and by the close box.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

COVERED=("########" "########" "########" "########" "########" "########" "########" "########")

mapfile -t PLAN < <("$GAME_PLAN" 8 8 10 "$GAME_SEED")

# Run 0, a first run: no settings file. A click on a mine loses: it explodes (red ground)
# and the other mines show. The best-times window shows 999 three times.
game_start first
e2e_wait_line "$GAME_OUT" "^ERROR:  Can't open settings file \"$GAME_SCORES\"\$"
first_mine=
for ((y = 0; y < 8; y++)); do
	row=${PLAN[y]#mines }
	for ((x = 0; x < 8; x++)); do
		if [ "${row:x:1}" = "*" ]; then
			if [ -z "$first_mine" ]; then
				first_mine="$x $y"
				game_cell 1 "$x" "$y"
				game_shot "$GAME_WINDOW" "$E2E_OUT/lost.png"
				probes=("$((12 + 16 * x + 1)) $((GAME_TOP + 55 + 16 * y + 1)) #FF0000")
			else
				probes+=("$((12 + 16 * x + 8)) $((GAME_TOP + 55 + 16 * y + 2)) #000000"
					"$((12 + 16 * x + 1)) $((GAME_TOP + 55 + 16 * y + 1)) #C8C8C8")
			fi
		fi
	done
done
e2e_check_pixels "$E2E_OUT/lost.png" "${probes[@]}"
game_key ctrl+s
e2e_wait_window "High Scores" "$GAME_PID"
game_shot "$E2E_WINDOW" "$E2E_OUT/scores-fresh.png"
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the first run"
[ "$(game_scores_hex)" = "$E2E_SCORES_DEFAULT" ] || e2e_fail "the first run wrote $(game_scores_hex)"
e2e_log "first run: message, a loss, 999 three times, defaults written at Ctrl+Q, status 0"

# Run 1: the window, then the game.
game_start play
[ "$GAME_X $GAME_Y $GAME_W" = "200 200 152" ] ||
	e2e_fail "the window is at ($GAME_X, $GAME_Y), $GAME_W wide; expected (200, 200), 152 wide"
((GAME_TOP >= 19 && GAME_TOP <= 40)) || e2e_fail "a menu bar $GAME_TOP pixels high"
game_shot "$GAME_WINDOW" "$E2E_OUT/start.png"
e2e_check_pixels "$E2E_OUT/start.png" \
	"0 $GAME_TOP #FFFFFF" "151 $((GAME_H - 1)) #969696" "4 $((GAME_TOP + 4)) #C8C8C8" \
	"9 $((GAME_TOP + 52)) #969696" "$((GAME_W - 10)) $((GAME_H - 10)) #FFFFFF"
game_expect_looks "$E2E_OUT/start.png" 8 8 "${COVERED[@]}"
[ "$(e2e_count_lines "$GAME_OUT" ERROR)" = 0 ] || e2e_fail "the second run reported: $(cat "$GAME_OUT")"

MINES=()
EXPECT=()
FLAGS=()
for step in "${PLAN[@]}"; do
	read -r what a b <<<"$step"
	case $what in
		mines) MINES+=("$a") ;;
		expect) EXPECT+=("$a") ;;
		click | flag | chord)
			if ((${#EXPECT[@]} == 8)); then
				# The flood of the first click, cell by cell.
				game_shot "$GAME_WINDOW" "$E2E_OUT/flood.png"
				game_expect_looks "$E2E_OUT/flood.png" 8 8 "${EXPECT[@]}"
				EXPECT=()
			fi
			case $what in
				click) game_cell 1 "$a" "$b" ;;
				flag)
					game_cell 3 "$a" "$b"
					FLAGS+=("$a $b")
					;;
				chord)
					game_shot "$GAME_WINDOW" "$E2E_OUT/flagged.png"
					mapfile -t LOOK < <(game_looks "$E2E_OUT/flagged.png" 8 8)
					for flag in "${FLAGS[@]}"; do
						read -r fx fy <<<"$flag"
						[ "${LOOK[fy]:fx:1}" = F ] || e2e_fail "cell ($fx, $fy) shows no flag"
					done
					game_cell 2 "$a" "$b"
					;;
			esac
			;;
	esac
done
((${#FLAGS[@]} > 0)) || e2e_fail "the plan flagged nothing"
e2e_wait_window "High Scores" "$GAME_PID"
SCORES_WINDOW=$E2E_WINDOW
game_shot "$SCORES_WINDOW" "$E2E_OUT/scores-won.png"
if e2e_same_pixels "$E2E_OUT/scores-fresh.png" "$E2E_OUT/scores-won.png"; then
	e2e_fail "the best-times window after the win looks as it did with 999 three times"
fi

# After the win every mine carries a flag and every other cell is uncovered.
WON=()
for row in "${MINES[@]}"; do
	WON+=("$(tr '*.' 'Fo' <<<"$row")")
done
xdotool windowmove "$SCORES_WINDOW" 600 100
game_shot "$GAME_WINDOW" "$E2E_OUT/won.png"
game_expect_looks "$E2E_OUT/won.png" 8 8 "${WON[@]}"
e2e_log "won by clicks, a flag and a chord; the best-times window opened"

game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"
game_expect_best_time "after the win"
WON_SCORES=$(game_scores_hex)
e2e_log "Ctrl+Q: status 0, Beginner best time $GAME_BEST s written"

# Run 2: the best time is back; the close box ends the run with status 0.
game_start again
game_key ctrl+s
e2e_wait_window "High Scores" "$GAME_PID"
game_shot "$E2E_WINDOW" "$E2E_OUT/scores-again.png"
e2e_same_image "$E2E_OUT/scores-won.png" "$E2E_OUT/scores-again.png" "$E2E_OUT/scores-diff.png"
e2e_close "$GAME_WINDOW"
e2e_expect_exit "$GAME_PID" 0 "the close box ended the game"
[ "$(game_scores_hex)" = "$WON_SCORES" ] || e2e_fail "the next run changed the file: $(game_scores_hex)"
e2e_log "next run shows the same best times; close box: status 0"

e2e_pass

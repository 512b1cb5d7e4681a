#!/usr/bin/env bash
# The click that floods a 999 x 999 board (one mine, fixed time()) in the real window under
# Xvfb (1280 x 1024), against the same flood in the headless window (fw_bench's
# BM_FloodWholeBoard/999: the Uncover alone), the two interleaved round by round. In the
# window: a left click on the plan's first cell through XTest (tests/e2e/xinput.c), press
# and release together, so the board's press sees the release at its first poll, exactly
# 20 ms after it took the press; the time from the release reaching the X server to the
# viewport's far cell uncovered and the mine flagged by the win, read back every 0.2 ms
# (bench/paint_wait.c), less those 20 ms.
# Usage: bench/flood.sh [BUILD_DIR] [ROUNDS]
source "$(dirname "$0")/x_session.sh"
ROUNDS=${2:-9}
XINPUT=$BENCH_BUILD/tests/e2e/fw_xinput
FAKE_TIME=$BENCH_BUILD/tests/e2e/libfw_fake_time.so
BENCH=$BENCH_BUILD/bench/fw_bench
for tool in "$XINPUT" "$FAKE_TIME" "$BENCH"; do
	[ -e "$tool" ] || { echo "no $tool: build the tests and benchmarks first" >&2; exit 1; }
done
cc -O2 -o "$BENCH_WORK/game_plan" "$BENCH_ROOT/tests/e2e/game_plan.c"
SEED=1700000000
mapfile -t PLAN < <("$BENCH_WORK/game_plan" 999 999 1 "$SEED")
read -r _ MINE_X MINE_Y <<<"${PLAN[0]}"
read -r _ CLICK_X CLICK_Y <<<"${PLAN[1]}"

bench_xvfb 1280x1024
bench_start FIELDWARDEN_SCALE=1 FW_FAKE_TIME="$SEED" LD_PRELOAD="$FAKE_TIME"
bench_main_window
bench_custom "$window" 999 999 1
xdotool mousemove --window "$BENCH_DIALOG" 145 117 click 1
sleep 1
# The clicked cell, the viewport's far cell (white covered, gray 144 uncovered) and a red
# pixel of the flag the win puts on the mine.
px=$((12 + 16 * CLICK_X))
py=$((top + 55 + 16 * CLICK_Y))
far_x=1260
far_y=$((top + 55 + 16 * 58))
flag_x=$((12 + 16 * MINE_X + 7))
flag_y=$((top + 55 + 16 * MINE_Y + 4))

real=()
headless=()
for ((round = 0; round < ROUNDS; round++)); do
	xdotool windowfocus --sync "$window" key ctrl+n
	"$PAINT_WAIT" Fieldwarden 60000 "$far_x" "$far_y" FFFFFF >/dev/null
	sleep 0.3
	"$PAINT_WAIT" Fieldwarden 60000 "$far_x" "$far_y" 909090 "$flag_x" "$flag_y" FF0000 \
		>"$BENCH_WORK/painted" &
	waiter=$!
	sleep 0.2
	released=$("$XINPUT" in "$window" move $((px + 8)) $((py + 8)) down 1 up 1 mark)
	wait "$waiter" || { echo "round $round: the board was never flooded" >&2; exit 1; }
	real+=("$(bench_ms $((released + 20000000)) "$(cat "$BENCH_WORK/painted")")")

	headless+=("$("$BENCH" --benchmark_filter='BM_FloodWholeBoard/999$' \
		--benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
		awk -F, '/BM_FloodWholeBoard/ { printf "%.1f", $3 }')")
	sleep 0.3
done
bench_stop

r=$(bench_median "${real[@]}")
h=$(bench_median "${headless[@]}")
echo "999 x 999, the poll that sees the release to the flooded board on the screen:" \
	"median $r ms (rounds: ${real[*]})"
echo "999 x 999, the same flood headless (BM_FloodWholeBoard/999): median $h ms" \
	"(rounds: ${headless[*]})"
awk -v r="$r" -v h="$h" 'BEGIN { printf "ratio: %.2fx\n", r / h }'

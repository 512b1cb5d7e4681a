#!/usr/bin/env bash
# The 999 x 999 board in the real window under Xvfb (1280 x 1024): time from the custom
# dialog's "Okay" to the new board painted in the viewport, time from the click that floods
# the board (one mine, fixed time()) to its last cell drawn (the win's flag on the mine),
# peak memory, and the CPU used while the window sits idle for 10 s afterwards. Median of
# RUNS runs; the clicks go through xdotool, so each time includes its few milliseconds.
# Usage: bench/large_board.sh [BUILD_DIR] [RUNS]
source "$(dirname "$0")/x_session.sh"
RUNS=${2:-3}
SEED=1700000000
FAKE_TIME=$BENCH_BUILD/tests/e2e/libfw_fake_time.so
[ -e "$FAKE_TIME" ] || { echo "no $FAKE_TIME: build the tests first" >&2; exit 1; }
cc -O2 -o "$BENCH_WORK/game_plan" "$BENCH_ROOT/tests/e2e/game_plan.c"
mapfile -t PLAN < <("$BENCH_WORK/game_plan" 999 999 1 "$SEED")
read -r _ MINE_X MINE_Y <<<"${PLAN[0]}"
read -r _ CLICK_X CLICK_Y <<<"${PLAN[1]}"

bench_xvfb 1280x1024
apply=()
flood=()
memory=()
for ((run = 0; run < RUNS; run++)); do
	bench_start FW_FAKE_TIME="$SEED" LD_PRELOAD="$FAKE_TIME"
	bench_main_window
	bench_custom "$window" 999 999 1
	dialog=$BENCH_DIALOG

	# Painted: the frame's corner and the last cell the viewport shows, both covered.
	t0=$(date +%s%N)
	xdotool mousemove --window "$dialog" 145 117 click 1
	t1=$("$PAINT_WAIT" Fieldwarden 60000 0 "$top" FFFFFF 1260 $((top + 55 + 16 * 58)) FFFFFF)
	apply+=("$(bench_ms "$t0" "$t1")")
	sleep 0.5

	# Flooded: the far cell uncovered and the mine flagged by the win.
	t0=$(date +%s%N)
	xdotool mousemove --window "$window" $((12 + 16 * CLICK_X + 8)) $((top + 55 + 16 * CLICK_Y + 8)) \
		click 1
	t1=$("$PAINT_WAIT" Fieldwarden 60000 1260 $((top + 55 + 16 * 58)) 909090 \
		$((12 + 16 * MINE_X + 7)) $((top + 55 + 16 * MINE_Y + 4)) FF0000)
	flood+=("$(bench_ms "$t0" "$t1")")
	sleep 0.5
	memory+=("$(bench_peak_mb "$BENCH_PID")")
	if ((run == 0)); then
		before=$(bench_cpu_ms "$BENCH_PID")
		sleep 10
		idle=$(awk -v a="$before" -v b="$(bench_cpu_ms "$BENCH_PID")" 'BEGIN { print b - a }')
	fi
	bench_stop
done

echo "999 x 999: \"Okay\" to the new board painted: median $(bench_median "${apply[@]}") ms" \
	"(runs: ${apply[*]})"
echo "999 x 999: flooding click to the last cell drawn: median $(bench_median "${flood[@]}") ms" \
	"(runs: ${flood[*]})"
echo "999 x 999: peak memory (VmHWM): median $(bench_median "${memory[@]}") MB"
echo "999 x 999: CPU while idle for 10 s after the win: $idle ms"

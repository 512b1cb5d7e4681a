#!/usr/bin/env bash
# A press held on a Beginner cell for 1 s while the pointer moves at a mouse's rate, then
# released: the time from the release reaching the X server to the uncovered cell on the
# screen, median of RUNS presses at each rate (moves a second). Input through XTest
# (tests/e2e/xinput.c, built with the tests); the cell is read back every 0.2 ms.
# Usage: bench/press_latency.sh [BUILD_DIR] [RUNS]   (RATES="0 125 1000 8000" by default)
source "$(dirname "$0")/x_session.sh"
RUNS=${2:-5}
read -r -a RATES <<<"${RATES:-0 125 1000 8000}"
XINPUT=$BENCH_BUILD/tests/e2e/fw_xinput
FAKE_TIME=$BENCH_BUILD/tests/e2e/libfw_fake_time.so
for tool in "$XINPUT" "$FAKE_TIME"; do
	[ -e "$tool" ] || { echo "no $tool: build the tests first (make build)" >&2; exit 1; }
done
cc -O2 -o "$BENCH_WORK/game_plan" "$BENCH_ROOT/tests/e2e/game_plan.c"

bench_xvfb 1280x1024
# time() fixed, so every new game has the same mines and the plan's first click is safe.
SEED=1700000000
bench_start FIELDWARDEN_SCALE=1 FW_FAKE_TIME=$SEED LD_PRELOAD="$FAKE_TIME"
bench_main_window
read -r _ cx cy <<<"$("$BENCH_WORK/game_plan" 8 8 10 "$SEED" | grep -m1 '^click ')"
# The cell's top-left pixel: white covered, gray 150 pressed, gray 144 uncovered.
px=$((12 + 16 * cx))
py=$((top + 55 + 16 * cy))
sx=$((wx + px + 8))
sy=$((wy + py + 8))

for rate in "${RATES[@]}"; do
	latency=()
	for ((run = 0; run < RUNS; run++)); do
		xdotool windowfocus --sync "$window" key ctrl+n
		"$PAINT_WAIT" Fieldwarden 5000 "$px" "$py" FFFFFF >/dev/null
		"$XINPUT" move "$sx" "$sy" down 1
		"$PAINT_WAIT" Fieldwarden 5000 "$px" "$py" 969696 >/dev/null
		"$PAINT_WAIT" Fieldwarden 120000 "$px" "$py" 909090 >"$BENCH_WORK/painted" &
		waiter=$!
		released=$("$XINPUT" jitter 1000 "$rate" "$sx" "$sy" up 1 mark)
		wait "$waiter" || { echo "rate $rate: the cell was never uncovered" >&2; exit 1; }
		latency+=("$(bench_ms "$released" "$(cat "$BENCH_WORK/painted")")")
	done
	echo "$rate moves/s: release to cell drawn, median $(bench_median "${latency[@]}") ms" \
		"(runs: ${latency[*]})"
done
bench_stop

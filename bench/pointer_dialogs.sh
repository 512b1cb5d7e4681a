#!/usr/bin/env bash
# CPU that a real-rate pointer costs over the main window while other windows sit idle: the
# game with DIALOGS custom-board dialogs open (Ctrl+4), then with none, the pointer moved at
# RATE moves a second over the board for SECONDS s (XTest, tests/e2e/xinput.c, built with the
# tests); the game's user + system CPU over that time in per cent of one core.
# Usage: bench/pointer_dialogs.sh [BUILD_DIR] [DIALOGS] [RATE] [SECONDS]
source "$(dirname "$0")/x_session.sh"
DIALOGS=${2:-40}
RATE=${3:-1000}
SECONDS_RUN=${4:-10}
XINPUT=$BENCH_BUILD/tests/e2e/fw_xinput
[ -x "$XINPUT" ] || { echo "no $XINPUT: build the tests first (make build)" >&2; exit 1; }

bench_xvfb 1920x1080

# measure COUNT: one run with COUNT dialogs open.
measure()
{
	local count=$1 main i before after t0 t1
	bench_start FIELDWARDEN_SCALE=1
	main=$(bench_window Fieldwarden)
	# The dialogs open at (100, 100) and would lie over the board: the board moves away.
	xdotool windowmove --sync "$main" 900 500
	for ((i = 0; i < count; i++)); do
		xdotool windowfocus --sync "$main" key ctrl+4
	done
	for ((i = 0; i < 200; i++)); do
		(($(xdotool search --name '^Custom Board$' | wc -l) >= count)) && break
		sleep 0.05
	done
	(($(xdotool search --name '^Custom Board$' | wc -l) == count)) ||
		{ echo "expected $count dialogs" >&2; exit 1; }
	sleep 1
	before=$(bench_cpu_ms "$BENCH_PID")
	t0=$(date +%s%N)
	# Over a cell in the board's second row (Beginner: the cells start 55 px below the bar).
	"$XINPUT" in "$main" jitter $((SECONDS_RUN * 1000)) "$RATE" 40 100
	t1=$(date +%s%N)
	after=$(bench_cpu_ms "$BENCH_PID")
	echo "$count dialogs open: $(awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" \
		'BEGIN { printf "%.0f", (b - a) * 1e8 / (t1 - t0) }') % of a core"
	kill "$BENCH_PID"
	wait "$BENCH_PID" 2>/dev/null || true
}

measure "$DIALOGS"
measure 0

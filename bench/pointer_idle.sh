#!/usr/bin/env bash
# CPU that a moving pointer costs when nothing follows it: the pointer moved over a Beginner
# board with no button held, at each RATE moves a second for SECONDS s (XTest,
# tests/e2e/xinput.c, built with the tests), then the same over xdemineur in the same run.
# CPU is the time on a core of all the process's threads (/proc/PID/task/*/schedstat), in
# milliseconds and in per cent of one core.
# Usage: bench/pointer_idle.sh [BUILD_DIR] [SECONDS]   (RATES="1000 8000" by default)
source "$(dirname "$0")/x_session.sh"
SECONDS_RUN=${2:-10}
read -r -a RATES <<<"${RATES:-1000 8000}"
XINPUT=$BENCH_BUILD/tests/e2e/fw_xinput
[ -x "$XINPUT" ] || { echo "no $XINPUT: build the tests first (make build)" >&2; exit 1; }
PEER=/usr/games/xdemineur
[ -x "$PEER" ] || { echo "missing $PEER (scripts/install-deps)" >&2; exit 1; }

# cpu_ns PID: nanoseconds on a core, all threads.
cpu_ns()
{
	cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%d", t }'
}

# follow PATTERN PID X Y WHO: the pointer over (X, Y) of the window whose title matches at
# each rate.
follow()
{
	local pattern=$1 pid=$2 x=$3 y=$4 window rate before after t0 t1
	window=$(xdotool search --sync --onlyvisible --name "$pattern" | head -1)
	sleep 1
	for rate in "${RATES[@]}"; do
		"$XINPUT" in "$window" move "$x" "$y"
		sleep 0.5
		before=$(cpu_ns "$pid")
		t0=$(date +%s%N)
		"$XINPUT" in "$window" jitter $((SECONDS_RUN * 1000)) "$rate" "$x" "$y"
		t1=$(date +%s%N)
		after=$(cpu_ns "$pid")
		awk -v r="$rate" -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" \
			-v who="$5" 'BEGIN { printf "%s, %d moves/s for %.1f s: %.2f ms CPU, %.3f %% of a core\n",
				who, r, (t1 - t0) / 1e9, (b - a) / 1e6, (b - a) / (t1 - t0) * 100 }'
	done
}

bench_xvfb 1280x1024
bench_start FIELDWARDEN_SCALE=1
# A cell in the board's second row (the cells start 55 px below the menu bar).
follow '^Fieldwarden$' "$BENCH_PID" 40 100 Fieldwarden
bench_stop

"$PEER" >/dev/null 2>&1 &
peer=$!
BENCH_PIDS+=("$peer")
# Its title is Latin-1, which xdotool's patterns do not match: its ASCII end.
follow 'mineur$' "$peer" 140 140 xdemineur
kill "$peer"

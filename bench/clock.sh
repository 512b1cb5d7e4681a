#!/usr/bin/env bash
# The game clock running with nothing else changing: the CPU of all of a process's threads
# (/proc/PID/task/*/schedstat) and how often they ran, over SECONDS s of a Beginner game
# whose clock was started by a click, against xdemineur's clock over the same time, the two
# interleaved round by round (each round a new process of each), medians of ROUNDS.
# Usage: bench/clock.sh [BUILD_DIR] [SECONDS] [ROUNDS]
source "$(dirname "$0")/x_session.sh"
SECONDS_RUN=${2:-30}
ROUNDS=${3:-3}
XINPUT=$BENCH_BUILD/tests/e2e/fw_xinput
FAKE_TIME=$BENCH_BUILD/tests/e2e/libfw_fake_time.so
for tool in "$XINPUT" "$FAKE_TIME"; do
	[ -e "$tool" ] || { echo "no $tool: build the tests first (make build)" >&2; exit 1; }
done
PEER=/usr/games/xdemineur
[ -x "$PEER" ] || { echo "missing $PEER (scripts/install-deps)" >&2; exit 1; }
cc -O2 -o "$BENCH_WORK/game_plan" "$BENCH_ROOT/tests/e2e/game_plan.c"
SEED=1700000000
read -r _ CX CY <<<"$("$BENCH_WORK/game_plan" 8 8 10 "$SEED" | grep -m1 '^click ')"

# usage PID: nanoseconds on a core and times run, all threads, so far.
usage()
{
	cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1; n += $3 } END { print t, n }'
}

# measure PID WHO: CPU and runs over SECONDS_RUN s; prints "MS RUNS".
measure()
{
	local t0 n0 t1 n1
	read -r t0 n0 <<<"$(usage "$1")"
	sleep "$SECONDS_RUN"
	read -r t1 n1 <<<"$(usage "$1")"
	awk -v a="$t0" -v b="$t1" -v m="$n0" -v n="$n1" 'BEGIN { printf "%.2f %d\n", (b - a) / 1e6, n - m }'
}

bench_xvfb 1280x1024
ours=()
ours_runs=()
peer_ms=()
peer_runs=()
for ((round = 0; round < ROUNDS; round++)); do
	bench_start FIELDWARDEN_SCALE=1 FW_FAKE_TIME="$SEED" LD_PRELOAD="$FAKE_TIME"
	bench_main_window 0.5
	"$XINPUT" in "$window" move $((12 + 16 * CX + 8)) $((top + 55 + 16 * CY + 8)) down 1 \
		sleep 30 up 1 move 400 400
	sleep 1.5
	read -r ms runs <<<"$(measure "$BENCH_PID")"
	ours+=("$ms")
	ours_runs+=("$runs")
	bench_stop

	# Its title is Latin-1, which xdotool's patterns do not match: its ASCII end. A first
	# click on a mine ends its game and its clock: then a new process, and another cell.
	for ((try = 0; try < 8; try++)); do
		"$PEER" >/dev/null 2>&1 &
		peer=$!
		BENCH_PIDS+=("$peer")
		peer_window=$(xdotool search --sync --onlyvisible --name 'mineur$' | head -1)
		sleep 0.5
		"$XINPUT" in "$peer_window" move $((100 + 32 * try)) 200 down 1 sleep 30 up 1 move 700 700
		sleep 1.5
		read -r _ n0 <<<"$(usage "$peer")"
		sleep 2.2
		read -r _ n1 <<<"$(usage "$peer")"
		((n1 - n0 >= 2)) && break
		kill "$peer"
		wait "$peer" 2>/dev/null || true
	done
	read -r ms runs <<<"$(measure "$peer")"
	peer_ms+=("$ms")
	peer_runs+=("$runs")
	kill "$peer"
	wait "$peer" 2>/dev/null || true
	echo "round $round: Fieldwarden ${ours[-1]} ms (${ours_runs[-1]} runs), xdemineur ${peer_ms[-1]} ms (${peer_runs[-1]} runs)"
done
o=$(bench_median "${ours[@]}")
p=$(bench_median "${peer_ms[@]}")
echo "clock running for $SECONDS_RUN s: Fieldwarden median $o ms CPU (runs of its threads: ${ours_runs[*]}), xdemineur $p ms (${peer_runs[*]})"
awk -v o="$o" -v p="$p" 'BEGIN { printf "ratio: %.2fx\n", o / p }'

#!/usr/bin/env bash
# Start-up of the real window under Xvfb: time from starting the program to its first whole
# Beginner frame (frame, last cell, both counters and the face painted) and its peak memory,
# median of RUNS runs, each run followed by one of xdemineur (a 12 x 9 board: the smallest
# it draws) measured the same way, so both medians come from the same machine at the same
# moments; and the CPU used while the window sits untouched for 10 s. Each round also starts
# the game as on its first run (an empty XDG_CACHE_HOME, so fontconfig's user caches and
# libX11's compiled compose table are made anew), and once more so with the compose table
# of the warm runs offered (XCOMPOSECACHE): the first run's cost apart from that table.
# Started by root, the script runs again as the user nobody, as a player's game would run:
# libX11 keeps no compiled compose table for root, so root's start parses it every time
# (BENCH_AS_ROOT=1 keeps root).
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
if [ "$(id -u)" = 0 ] && [ "${BENCH_AS_ROOT:-0}" != 1 ] && id nobody >/dev/null 2>&1; then
	exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
		env HOME=/nonexistent bash "$0" "$@"
fi
source "$(dirname "$0")/x_session.sh"
RUNS=${2:-11}
PEER=/usr/games/xdemineur
[ -x "$PEER" ] || { echo "missing $PEER (scripts/install-deps)" >&2; exit 1; }
# Its title is Latin-1.
PEER_TITLE=$'xd\xe9mineur'

bench_xvfb 1280x1024
export HOME=$BENCH_WORK
# The board view starts below the menu bar; a Beginner view is 152 x 195 pixels.
bench_start FIELDWARDEN_SCALE=1
bench_main_window 0.5
bench_stop
probes=(0 "$top" FFFFFF 151 $((height - 1)) 969696 124 $((top + 167)) FFFFFF
	16 $((top + 15)) 969696 96 $((top + 17)) FF0000 75 $((top + 19)) 000000)
# xdemineur's 283 x 285 window: its outer frame's last pixel, the last cell's light edge,
# the face and the mine counter.
peer_probes=(282 284 7F7F7F 270 270 FFFFFF 140 40 FFFF00 45 30 FF0000)

paint=()
first=()
first_compose=()
memory=()
peer=()
peer_memory=()
for ((run = 0; run < RUNS; run++)); do
	bench_start FIELDWARDEN_SCALE=1
	t1=$("$PAINT_WAIT" Fieldwarden 10000 "${probes[@]}")
	paint+=("$(bench_ms "$BENCH_T0" "$t1")")
	sleep 0.3
	memory+=("$(bench_peak_mb "$BENCH_PID")")
	if ((run == 0)); then
		# Idle: untouched, no game running.
		sleep 1
		before=$(bench_cpu_ms "$BENCH_PID")
		sleep 10
		idle=$(awk -v a="$before" -v b="$(bench_cpu_ms "$BENCH_PID")" 'BEGIN { print b - a }')
	fi
	bench_stop

	bench_start FIELDWARDEN_SCALE=1 XDG_CACHE_HOME="$BENCH_WORK/first-$run"
	t1=$("$PAINT_WAIT" Fieldwarden 10000 "${probes[@]}")
	first+=("$(bench_ms "$BENCH_T0" "$t1")")
	bench_stop
	bench_start FIELDWARDEN_SCALE=1 XDG_CACHE_HOME="$BENCH_WORK/first-compose-$run" \
		XCOMPOSECACHE="$XDG_CACHE_HOME/fieldwarden"
	t1=$("$PAINT_WAIT" Fieldwarden 10000 "${probes[@]}")
	first_compose+=("$(bench_ms "$BENCH_T0" "$t1")")
	bench_stop

	t0=$(date +%s%N)
	"$PEER" -geometry 12x9 -m 10 >/dev/null 2>&1 &
	pid=$!
	t1=$("$PAINT_WAIT" "$PEER_TITLE" 10000 "${peer_probes[@]}")
	peer+=("$(bench_ms "$t0" "$t1")")
	sleep 0.3
	peer_memory+=("$(bench_peak_mb "$pid")")
	kill "$pid"
	wait "$pid" 2>/dev/null || true
done

median=$(bench_median "${paint[@]}")
peer_median=$(bench_median "${peer[@]}")
echo "as the user $(id -un), $RUNS runs of each"
echo "start to first painted Beginner frame: median $median ms (runs: ${paint[*]})"
first_median=$(bench_median "${first[@]}")
first_compose_median=$(bench_median "${first_compose[@]}")
echo "first run (empty cache folder): median $first_median ms (runs: ${first[*]})"
echo "first run, compose table offered: median $first_compose_median ms" \
	"(runs: ${first_compose[*]})"
awk -v a="$first_median" -v c="$first_compose_median" -v b="$median" \
	'BEGIN { printf "first run to warm: %.2fx (compose table offered: %.2fx)\n", a / b, c / b }'
echo "xdemineur, same run: median $peer_median ms (runs: ${peer[*]})"
awk -v a="$median" -v b="$peer_median" 'BEGIN { printf "ratio to xdemineur: %.2fx\n", a / b }'
echo "peak memory (VmHWM): median $(bench_median "${memory[@]}") MB" \
	"(xdemineur $(bench_median "${peer_memory[@]}") MB)"
echo "CPU while idle for 10 s: $idle ms"

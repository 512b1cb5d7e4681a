#!/usr/bin/env bash
# Start-up of the real window under Xvfb: time from starting the program to its first whole
# Beginner frame (frame, last cell, both counters and the face painted), peak memory, and the
# CPU used while the window sits untouched for 10 s. Median of RUNS runs.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
source "$(dirname "$0")/x_session.sh"
RUNS=${2:-11}

bench_xvfb 1280x1024
# The board view starts below the menu bar; a Beginner view is 152 x 195 pixels.
bench_start FIELDWARDEN_SCALE=1
window=$(bench_window Fieldwarden)
sleep 0.5
height=$(xdotool getwindowgeometry --shell "$window" | awk -F= '$1 == "HEIGHT" { print $2 }')
top=$((height - 195))
bench_stop
probes=(0 "$top" FFFFFF 151 $((height - 1)) 969696 124 $((top + 167)) FFFFFF
	16 $((top + 15)) 969696 96 $((top + 17)) FF0000 75 $((top + 19)) 000000)

paint=()
memory=()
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
done

echo "start to first painted Beginner frame: median $(bench_median "${paint[@]}") ms" \
	"(runs: ${paint[*]})"
echo "peak memory (VmHWM): median $(bench_median "${memory[@]}") MB"
echo "CPU while idle for 10 s: $idle ms"

# Shared by the speed scripts under bench/ (sourced): a private Xvfb, the paint_wait probe,
# and readings of a process's peak memory and CPU time.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script
set -euo pipefail

BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH_BUILD=$(cd "${1:-$BENCH_ROOT/build}" && pwd)
BENCH_BINARY=$BENCH_BUILD/fieldwarden
[ -x "$BENCH_BINARY" ] || { echo "no $BENCH_BINARY: build first (make build)" >&2; exit 1; }
BENCH_WORK=$(mktemp -d "${TMPDIR:-/tmp}/fw-bench-XXXXXX")
BENCH_XVFB=
BENCH_PIDS=()

bench_cleanup()
{
	local pid
	for pid in "${BENCH_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
	if [ -n "$BENCH_XVFB" ]; then
		kill "$BENCH_XVFB" 2>/dev/null || true
	fi
	rm -rf "$BENCH_WORK"
}
trap bench_cleanup EXIT

for tool in Xvfb xdotool cc; do
	command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)" >&2; exit 1; }
done
cc -O2 -o "$BENCH_WORK/paint_wait" "$BENCH_ROOT/bench/paint_wait.c" -lX11
PAINT_WAIT=$BENCH_WORK/paint_wait

# bench_xvfb WIDTHxHEIGHT: starts the server and sets DISPLAY.
bench_xvfb()
{
	local file=$BENCH_WORK/display i
	Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
	BENCH_XVFB=$!
	for ((i = 0; i < 200; i++)); do
		if grep -q '^[0-9][0-9]*$' "$file" 2>/dev/null; then
			DISPLAY=":$(head -1 "$file")"
			export DISPLAY SDL_VIDEODRIVER=x11
			unset FIELDWARDEN_BACKEND FIELDWARDEN_SCALE
			export XDG_CONFIG_HOME=$BENCH_WORK/config XDG_CACHE_HOME=$BENCH_WORK/cache
			return 0
		fi
		sleep 0.05
	done
	echo "Xvfb did not start" >&2
	exit 1
}

# bench_start [ENV=VALUE...]: starts the game in the background; sets BENCH_PID and
# BENCH_T0, the start in CLOCK_REALTIME nanoseconds.
bench_start()
{
	BENCH_T0=$(date +%s%N)
	env "$@" "$BENCH_BINARY" >"$BENCH_WORK/game.out" 2>&1 &
	BENCH_PID=$!
	BENCH_PIDS+=("$BENCH_PID")
}

# bench_custom WINDOW WIDTH HEIGHT MINES: opens the custom-board dialog from the main window
# and types the board into its fields; sets BENCH_DIALOG. Its "Okay" is at (145, 117).
bench_custom()
{
	local window=$1 field y text
	shift
	xdotool windowfocus --sync "$window" key ctrl+4
	BENCH_DIALOG=$(bench_window "Custom Board")
	for field in "20 $1" "50 $2" "80 $3"; do
		read -r y text <<<"$field"
		xdotool mousemove --window "$BENCH_DIALOG" 150 "$y" click 1
		xdotool windowfocus --sync "$BENCH_DIALOG" key ctrl+a type --delay 10 "$text"
	done
	sleep 0.2
}

# bench_stop: ends the game with Ctrl+Q and waits for it.
bench_stop()
{
	local window
	window=$(xdotool search --name '^Fieldwarden$' | head -1)
	xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null || kill "$BENCH_PID"
	wait "$BENCH_PID" || true
}

# bench_main_window [SETTLE]: waits for the game's main window and, SETTLE seconds later (0.3
# by default), reads its place; sets window, wx, wy, height and top, the board view's top (the
# menu bar's height: a Beginner view is 195 pixels tall).
bench_main_window()
{
	window=$(bench_window Fieldwarden)
	sleep "${1:-0.3}"
	read -r wx wy height <<<"$(xdotool getwindowgeometry --shell "$window" |
		awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "HEIGHT" { h = $2 }
		END { print x, y, h }')"
	top=$((height - 195))
}

bench_window()
{
	xdotool search --sync --onlyvisible --name "^$1\$" | head -1
}

# bench_ms FROM_NS TO_NS: milliseconds with one decimal.
bench_ms()
{
	awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'
}

# bench_peak_mb PID: the process's peak resident memory (VmHWM) in MB.
bench_peak_mb()
{
	awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}

# bench_cpu_ms PID: user + system CPU time so far, in milliseconds.
bench_cpu_ms()
{
	awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) * 1000 / hz }' \
		"/proc/$1/stat"
}

# bench_median VALUE...: the middle value (the lower middle for an even count).
bench_median()
{
	printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

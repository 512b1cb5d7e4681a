#!/usr/bin/env bash
# New boards through the keyboard and the custom dialog (tests/e2e/board_watch.c, built with
# the tests as fw_board_watch): every frame
# the X server shows of the main window from the request until it is still, read back
# whole through MIT-SHM. A frame at the new size that is not the whole new board counts as
# black or partial; "painted" is the request (the key, the click on "Okay") to the first
# frame equal to the new board.
# Usage: bench/board_frames.sh [BUILD_DIR] [LEVEL_CHANGES] [CUSTOM_ROUNDS]
# (20 level changes, then CUSTOM_ROUNDS (3) rounds of Okay on 100 x 100 and 999 x 999, each
# followed by Ctrl+1; BOARD_LOG=FILE keeps the per-change lines)
source "$(dirname "$0")/x_session.sh"
CHANGES=${2:-20}
ROUNDS=${3:-3}
WATCH=$BENCH_BUILD/tests/e2e/fw_board_watch
[ -x "$WATCH" ] || { echo "no $WATCH: build the tests first (make build)" >&2; exit 1; }
LOG=$BENCH_WORK/boards.txt
: >"$LOG"

bench_xvfb 1280x1024
bench_start FIELDWARDEN_SCALE=1
window=$(bench_window Fieldwarden)
sleep 0.3
xdotool windowfocus --sync "$window"

# watch KIND ARGS...: one change, its line labelled with KIND.
watch()
{
	local kind=$1
	shift
	echo "$kind $("$WATCH" Fieldwarden "$@")" | tee -a "$LOG"
}

levels=(3 1 2 1 3 2)
for ((i = 0; i < CHANGES; i++)); do
	watch "level" key "${levels[i % ${#levels[@]}]}" >/dev/null
done
for ((i = 0; i < ROUNDS; i++)); do
	for size in 100 999; do
		bench_custom "$window" "$size" "$size" 10
		read -r dx dy dw dh <<<"$(xdotool getwindowgeometry --shell "$BENCH_DIALOG" |
			awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }')"
		watch "custom$size" click $((dx + 145)) $((dy + 117)) ignore "$dx" "$dy" "$dw" "$dh" \
			>/dev/null
		xdotool windowfocus --sync "$window"
		watch "level" key 1 >/dev/null
	done
done
[ -z "${BOARD_LOG:-}" ] || cp "$LOG" "$BOARD_LOG"
for kind in level custom100 custom999; do
	grep -q "^$kind " "$LOG" || continue
	bad=$(awk -v k="$kind" '$1 == k { n++; b += $7; p += $9 }
		END { printf "%d changes, %d black and %d partial frames", n, b, p }' "$LOG")
	times=$(awk -v k="$kind" '$1 == k { print $11 }' "$LOG" | sort -g)
	echo "$kind: $bad; painted median $(bench_median $times) ms (slowest $(echo "$times" | tail -1))"
done
bench_stop

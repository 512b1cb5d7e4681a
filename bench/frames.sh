#!/usr/bin/env bash
# Frames while a 999 x 999 board scrolls, one wheel notch at a time (bench/frame_watch.c):
# how many frames the X server showed for each notch, how many of them were torn (part of
# the board moved and part not yet), and the time from the notch to the whole new picture.
# The board holds 499,000 mines and is lost at once, so what scrolls by differs from cell
# to cell and the clock stands still.
# Usage: bench/frames.sh [BUILD_DIR] [NOTCHES]   (FRAMES_LOG=FILE keeps the per-notch lines)
source "$(dirname "$0")/x_session.sh"
NOTCHES=${2:-40}
cc -O2 -o "$BENCH_WORK/frame_watch" "$BENCH_ROOT/bench/frame_watch.c" -lX11 -lXtst

bench_xvfb 1280x1024
bench_start
bench_main_window
bench_custom "$window" 999 999 499000
xdotool mousemove --window "$BENCH_DIALOG" 145 117 click 1
"$PAINT_WAIT" Fieldwarden 60000 0 "$top" FFFFFF 1260 $((top + 55 + 16 * 58)) FFFFFF >/dev/null
# Half the cells are mines: a few clicks lose the game.
for ((i = 0; i < 30; i++)); do
	xdotool mousemove --window "$window" $((12 + 16 * (3 + 2 * i) + 8)) $((top + 55 + 16 * (4 + i) + 8)) click 1
done
sleep 1
"$BENCH_WORK/frame_watch" Fieldwarden "$NOTCHES" | tee "$BENCH_WORK/frames.txt" | tail -1
[ -z "${FRAMES_LOG:-}" ] || cp "$BENCH_WORK/frames.txt" "$FRAMES_LOG"
awk '$1 == "notch" { print $8 }' "$BENCH_WORK/frames.txt" | sort -g |
	awk '{ v[NR] = $1 } END { printf "notch to whole frame: median %.1f ms, slowest %.1f ms\n", v[int((NR + 1) / 2)], v[NR] }'
bench_stop

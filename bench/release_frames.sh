#!/usr/bin/env bash
# A click on a Beginner cell held 40 to 140 ms at random (bench/release_watch.c): whether the
# screen shows the cell raised again before its uncovered result (an intermediate frame),
# the time from the release reaching the X server to the result on the screen, and from
# the board's poll that sees the release to the result (estimated from the pressed frame).
# The window keeps the focus, so each trial's Ctrl+N starts a new game with the same mines.
# Usage: bench/release_frames.sh [BUILD_DIR] [TRIALS]   (41 by default; RELEASE_LOG=FILE keeps
# the per-trial lines)
source "$(dirname "$0")/x_session.sh"
TRIALS=${2:-41}
FAKE_TIME=$BENCH_BUILD/tests/e2e/libfw_fake_time.so
[ -e "$FAKE_TIME" ] || { echo "no $FAKE_TIME: build the tests first (make build)" >&2; exit 1; }
cc -O2 -o "$BENCH_WORK/game_plan" "$BENCH_ROOT/tests/e2e/game_plan.c"
cc -O2 -o "$BENCH_WORK/release_watch" "$BENCH_ROOT/bench/release_watch.c" -lX11 -lXtst -lm

bench_xvfb 1280x1024
# time() fixed, so every new game has the same mines and the plan's first click is safe.
SEED=1700000000
bench_start FIELDWARDEN_SCALE=1 FW_FAKE_TIME=$SEED LD_PRELOAD="$FAKE_TIME"
bench_main_window
read -r _ cx cy <<<"$("$BENCH_WORK/game_plan" 8 8 10 "$SEED" | grep -m1 '^click ')"
# The cell's top-left pixel: white covered, gray 150 pressed, gray 144 uncovered.
px=$((12 + 16 * cx))
py=$((top + 55 + 16 * cy))
xdotool windowfocus --sync "$window"
"$BENCH_WORK/release_watch" Fieldwarden "$TRIALS" $((wx + px + 8)) $((wy + py + 8)) "$px" "$py" \
	| tee "$BENCH_WORK/release.txt" | tail -1
[ -z "${RELEASE_LOG:-}" ] || cp "$BENCH_WORK/release.txt" "$RELEASE_LOG"
bench_stop

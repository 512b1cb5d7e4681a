#!/usr/bin/env bash
# A randomized input soak of the real binary (tests/e2e/soak.c): random presses of every
# button and pair on the board, the face, the menus and their items, shortcuts, text typed
# into the custom-board dialog, the alerts, the best-times window and close boxes, with a
# liveness check every few seconds. When the game quits ("Quit", the close box, or a SIGTERM,
# SIGINT or SIGHUP the soak sends now and then), it must exit 0, and a new run starts until
# the time is up.
#   FW_SOAK_SECONDS  how long to send input (10 s by default; 60 s in the ASan build, whose
#                    tests/CMakeLists.txt sets FW_SOAK_DEFAULT_SECONDS)
#   FW_SOAK_SEED     the first run's seed (random by default; run N uses SEED + N - 1)
# A run of an odd seed has a window manager (openbox), one of an even seed the bare server.
# Fails on a sanitizer report in the game's standard error, an exit status other than 0, or
# a failed liveness check; the seed to replay is printed first and in the failure.
source "$(dirname "$0")/lib.sh"

e2e_require_tools
e2e_require_built "$E2E_SOAK"
e2e_require openbox xprop

SOAK_SECONDS=${FW_SOAK_SECONDS:-${FW_SOAK_DEFAULT_SECONDS:-10}}
SOAK_SEED=${FW_SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
[[ "$SOAK_SECONDS" =~ ^[0-9]+$ ]] || e2e_fail "FW_SOAK_SECONDS is not a number of seconds: $SOAK_SECONDS"
[[ "$SOAK_SEED" =~ ^[0-9]+$ ]] || e2e_fail "FW_SOAK_SEED is not a whole number: $SOAK_SEED"
e2e_log "seed $SOAK_SEED for ${SOAK_SECONDS} s (FW_SOAK_SEED=$SOAK_SEED replays it)"

export XDG_CONFIG_HOME=$E2E_OUT/config
rm -rf "$XDG_CONFIG_HOME"
e2e_start_xvfb 1280x1024

# soak_fail RUN WHY: the failure with the run's seed, the tail of its action log and, while
# the game still runs, its threads' states (busy or waiting, and on what).
soak_fail()
{
	local task
	echo "  last actions of run $1 (seed $((SOAK_SEED + $1 - 1))):" >&2
	tail -n 15 "$E2E_OUT/soak-$1.log" | sed 's/^/    /' >&2
	if e2e_running "$game"; then
		echo "  the game's threads (name, state, CPU ticks, kernel wait):" >&2
		for task in /proc/"$game"/task/*; do
			# After "PID (NAME) ": the state, then user and system time as the 12th and 13th.
			echo "    $(cat "$task/comm" 2>/dev/null): $(sed 's/.*) //' "$task/stat" 2>/dev/null |
				awk '{ print $1, $12 + $13 }') $(cat "$task/wchan" 2>/dev/null)" >&2
		done
		# Where gdb is at hand, every thread's stack, for telling a deadlock from a slow game.
		if command -v gdb >/dev/null 2>&1; then
			timeout 60 gdb -p "$game" -batch -ex "thread apply all bt" \
				>"$E2E_OUT/game-$1.stacks" 2>&1 || true
			echo "  the game's stacks: game-$1.stacks" >&2
			grep -E '^(Thread|#[0-9]+ )' "$E2E_OUT/game-$1.stacks" | cut -c1-160 | head -n 60 | sed 's/^/    /' >&2
		fi
	fi
	e2e_fail "run $1: $2 (replay: FW_SOAK_SEED=$((SOAK_SEED + $1 - 1)) FW_SOAK_SECONDS=$SOAK_SECONDS)"
}

# wm_start RUN / wm_stop: openbox for one run. Its root properties go with it, so that the
# next run on the bare server finds no stale list of managed windows.
WM_PID=
wm_start()
{
	e2e_start_openbox "openbox-$1"
	WM_PID=$E2E_OPENBOX_PID
}

wm_stop()
{
	local property
	[ -n "$WM_PID" ] || return 0
	e2e_stop "$WM_PID"
	WM_PID=
	for property in _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST _NET_CLIENT_LIST_STACKING \
		_NET_ACTIVE_WINDOW; do
		xprop -root -remove "$property" 2>/dev/null || true
	done
}

# A sanitizer's report in the run's standard error (e2e_fail prints it in full).
soak_reported()
{
	grep -Eq -- "$E2E_REPORT" "$E2E_OUT/game-$1.err"
}

end=$(($(date +%s) + SOAK_SECONDS))
runs=0 actions=0 inputs=0 checks=0
while :; do
	left=$((end - $(date +%s)))
	((left > 0 || runs == 0)) || break
	((left > 0)) || left=1
	runs=$((runs + 1))
	seed=$((SOAK_SEED + runs - 1))
	wm=bare
	if ((seed % 2)); then
		wm=openbox
		wm_start "$runs"
	fi
	# A job in the background of a script starts with SIGINT ignored, nohup ignores SIGHUP,
	# and the game keeps a signal ignored at its start: the soak's signals need them back.
	e2e_start "game-$runs" env --default-signal=INT,HUP,TERM "$E2E_BINARY"
	game=$E2E_PID
	e2e_wait_window Fieldwarden "$game" 30
	status=0
	"$E2E_SOAK" "$seed" "$left" "$game" "$E2E_OUT" \
		>"$E2E_OUT/soak-$runs.out" 2>"$E2E_OUT/soak-$runs.log" || status=$?
	read -r _ a _ i _ c _ <<<"$(cat "$E2E_OUT/soak-$runs.out")"
	actions=$((actions + ${a:-0})) inputs=$((inputs + ${i:-0})) checks=$((checks + ${c:-0}))
	case $status in
	0)
		# Time is up and the last check passed: the close box ends the game.
		e2e_close "$E2E_WINDOW"
		;;
	3) ;;
	*)
		soak_reported "$runs" && soak_fail "$runs" "a sanitizer report in game-$runs.err"
		soak_fail "$runs" "$(grep -m1 'soak: FAIL' "$E2E_OUT/soak-$runs.log" || echo "fw_soak status $status")"
		;;
	esac
	e2e_wait_exit "$game" 30
	soak_reported "$runs" && soak_fail "$runs" "a sanitizer report in game-$runs.err"
	[ "$E2E_STATUS" = 0 ] ||
		soak_fail "$runs" "the game exited with status $E2E_STATUS: $(tail -n 20 "$E2E_OUT/game-$runs.err")"
	wm_stop
	((status == 0)) && break
	e2e_log "run $runs ($wm): the game quit with status 0 after ${a:-0} actions"
done
e2e_log "$runs runs, $actions actions, $inputs inputs, $checks checks in ${SOAK_SECONDS} s"

e2e_pass

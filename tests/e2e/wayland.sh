# Helpers of the end-to-end tests of the game as a Wayland client (sourced after lib.sh and
# game.sh): the environment that the sanitizer builds need there, the game's pictures on X11
# as references, and where a compositor shows them on the Xvfb's screen.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

# Under the sanitizers, the libraries that SDL opens and closes again for Wayland (OpenGL,
# Mesa, libdecor's plugin) stay loaded, so that a leak report names them, and the leaks of
# SDL's Wayland driver and the races inside Mesa are told apart (tests/*-wayland.supp).
WL_PRELOAD=$E2E_FAKE_TIME
WL_LSAN=${LSAN_OPTIONS:-}
WL_TSAN=${TSAN_OPTIONS:-}
[ -z "$WL_TSAN" ] || WL_TSAN="$WL_TSAN:suppressions=$(cd "$(dirname "$0")/.." && pwd)/tsan-wayland.supp"
if [ -n "${ASAN_OPTIONS:-}" ]; then
	cat "$(dirname "$0")/../lsan.supp" "$(dirname "$0")/../lsan-wayland.supp" >"$E2E_OUT/lsan.supp"
	WL_LSAN=${WL_LSAN:+$WL_LSAN:}suppressions=$E2E_OUT/lsan.supp
	for lib in libEGL.so.1 libGL.so.1 libEGL_mesa.so.0 dri/swrast_dri.so \
		libdecor/plugins-1/libdecor-cairo.so; do
		for dir in /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib; do
			[ -e "$dir/$lib" ] && WL_PRELOAD="$WL_PRELOAD:$dir/$lib" && break
		done
	done
fi

# wl_game NAME RUNTIME SOCKET [VAR=VALUE...]: the game as a Wayland client of the compositor
# at SOCKET in RUNTIME (XDG_RUNTIME_DIR; empty keeps the test's own), with no X display, and
# with the environment VARs; sets GAME_PID and WL_LOG, its standard error, where its
# wl_pointer events are (WAYLAND_DEBUG=client).
wl_game()
{
	local name=$1 runtime=$2 socket=$3 place=()
	shift 3
	[ -z "$runtime" ] || place=(XDG_RUNTIME_DIR="$runtime")
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$WL_PRELOAD e2e_start "$name" env -u DISPLAY "${place[@]}" \
		WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client \
		LSAN_OPTIONS="$WL_LSAN" TSAN_OPTIONS="$WL_TSAN" "$@" "$E2E_BINARY"
	GAME_PID=$E2E_PID
	WL_LOG=$E2E_OUT/$name.err
}

# wl_wait_shown NEEDLE.png [SECONDS]: until the screen shows NEEDLE exactly; sets AT_X,
# AT_Y. The last screen stays in screen.png.
wl_wait_shown()
{
	convert "$1" -depth 8 "ppm:$E2E_OUT/needle.ppm"
	e2e_wait_until --every 0.1 "${2:-10}" wl_shown "$E2E_OUT/needle.ppm" && return 0
	convert "$E2E_OUT/screen.ppm" "$E2E_OUT/screen.png"
	e2e_fail "$(basename "$1") is nowhere on the screen within ${2:-10} s (see screen.png)"
}

# wl_shown NEEDLE.ppm: the screen, kept in screen.ppm, shows NEEDLE now; sets AT_X, AT_Y.
# Fails the test once the game has ended, and where NEEDLE or the screen is no 8-bit PPM.
wl_shown()
{
	local at status=0
	e2e_running "$GAME_PID" || e2e_fail "the game ended: $(grep -v '^\[' "${E2E_ERR_OF[$GAME_PID]}" | tail -5 | tr '\n' '|')"
	import -window root -depth 8 "ppm:$E2E_OUT/screen.ppm"
	at=$("$E2E_FIND_IMAGE" "$E2E_OUT/screen.ppm" "$1") || status=$?
	[ "$status" -le 1 ] || e2e_fail "fw_find_image could not read screen.ppm or $(basename "$1")"
	[ "$status" = 0 ] || return 1
	read -r AT_X AT_Y <<<"$at"
}

# wl_shown_at NEEDLE.png X Y: the screen shows NEEDLE at (X, Y) once it shows it.
wl_shown_at()
{
	wl_wait_shown "$1"
	[ "$AT_X $AT_Y" = "$2 $3" ]
}

# wl_wait_at NEEDLE.png X Y WHAT: until the screen shows NEEDLE at (X, Y); WHAT is for the
# message.
wl_wait_at()
{
	e2e_wait_until --every 0.1 5 wl_shown_at "$1" "$2" "$3" ||
		e2e_fail "$4: $(basename "$1") is at ($AT_X, $AT_Y), not at ($2, $3)"
}

# wl_board_refs: the game's pictures on X11 in this Xvfb (no window manager), with the
# mines of GAME_SEED, for a test to find on a compositor's screen: x11-start.png (the window at its
# start), x11-menu.png (the open Game menu) and, below the counters (the clock runs from the
# first click), x11-board-0.png, then x11-board-N.png after each right click on cell N of
# WL_FLAGS ("X Y" each, flagged in that order). Sets GAME_W, GAME_H, GAME_TOP and BOARD_TOP.
wl_board_refs()
{
	local n=0 cell x y id
	game_start x11
	game_shot "$GAME_WINDOW" "$E2E_OUT/x11-start.png"
	BOARD_TOP=$((GAME_TOP + 55))
	wl_board_part "$E2E_OUT/x11-start.png" 0
	xdotool mousemove --window "$GAME_WINDOW" 20 10 click 1
	e2e_wait_until 5 wl_x11_menu "$GAME_WINDOW" || e2e_fail "the Game menu did not open on X11"
	game_shot "$MENU" "$E2E_OUT/x11-menu.png"
	xdotool key Escape
	for cell in "${WL_FLAGS[@]}"; do
		read -r x y <<<"$cell"
		n=$((n + 1))
		game_cell 3 "$x" "$y"
		e2e_wait_until --every 0.1 5 wl_board_changed "$n" || e2e_fail "the right click on $x,$y changed nothing on X11"
	done
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the X11 reference"
}

# wl_dialog_ref: the custom dialog of the X11 game GAME_PID opened and closed again: its
# picture in x11-dialog.png (DIALOG_W x DIALOG_H), and its lower part, its "Okay" button with
# no field's caret, in x11-dialog-okay.png, for a test to find on a compositor's screen.
wl_dialog_ref()
{
	local dialog
	game_key ctrl+4
	e2e_wait_window "Custom Board" "$GAME_PID"
	dialog=$E2E_WINDOW
	game_shot "$dialog" "$E2E_OUT/x11-dialog.png"
	read -r DIALOG_W DIALOG_H <<<"$(identify -format '%w %h' "$E2E_OUT/x11-dialog.png")"
	convert "$E2E_OUT/x11-dialog.png" -crop "${DIALOG_W}x40+0+$((DIALOG_H - 40))" +repage \
		"$E2E_OUT/x11-dialog-okay.png"
	e2e_close "$dialog"
	e2e_wait_gone "Custom Board"
}

# wl_board_part SHOT N: x11-board-N.png, the part of the window's shot below the panel.
wl_board_part()
{
	convert "$1" -crop "${GAME_W}x$((GAME_H - BOARD_TOP))+0+$BOARD_TOP" +repage "$E2E_OUT/x11-board-$2.png"
}

# wl_board_changed N: the X11 window's board differs from x11-board-(N-1).png; it becomes
# x11-board-N.png.
wl_board_changed()
{
	game_shot "$GAME_WINDOW" "$E2E_OUT/x11-shot.png"
	wl_board_part "$E2E_OUT/x11-shot.png" "$1"
	! e2e_same_pixels "$E2E_OUT/x11-board-$(($1 - 1)).png" "$E2E_OUT/x11-board-$1.png"
}

# wl_x11_menu WINDOW [COMMAND]: another window of the game than WINDOW is shown, its open
# menu (found through COMMAND, a prefix such as mutter_x); sets MENU.
wl_x11_menu()
{
	local id
	for id in $(${2:-} xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		[ "$id" != "$1" ] || continue
		MENU=$id
		return 0
	done
	return 1
}

# Weston's X backend (weston 10) sets its pointer to the X pointer's place only where the X
# pointer enters its window. Inside, it moves its pointer by the X pointer's steps (from one
# motion event's place to the next) and stops it at the output's edges: once the two are
# apart (a step cut at an edge, as when a button is held while the X pointer is out of the
# window) they stay apart until the X pointer enters again. A loaded run saw a click land
# nowhere, with weston's pointer at the panel's left end and the X pointer at its right. So
# a test places weston's pointer by entering its window from outside (WL_OUT_X, WL_OUT_Y: a
# place of the Xvfb off every window of weston), and goes on only once the game has heard of
# it there: the wl_pointer events on its standard error (WAYLAND_DEBUG=client, in the file
# WL_LOG).

# wl_point X Y SX SY: weston's pointer at (X, Y) of the Xvfb, where the game hears of it at
# (SX, SY) on one of its surfaces (in units); SX "off": over none of them. Placed again if
# the game has not heard of it within 3 s, 3 times at most.
wl_point()
{
	local try
	for try in 1 2 3; do
		xdotool mousemove "$WL_OUT_X" "$WL_OUT_Y" mousemove "$1" "$2"
		[ -n "$WL_LOG" ] || return 0
		e2e_wait_until 3 wl_pointer_at "$3" "${4:-}" && return 0
		e2e_log "try $try: with the X pointer at ($1, $2) the game heard of weston's pointer at $WL_HEARD, not at ($3, ${4:-})"
	done
	e2e_fail "weston's pointer did not come to ($3, ${4:-}) on the game's surface for the X pointer at ($1, $2): the game last heard of it at $WL_HEARD ($(basename "$WL_LOG"))"
}

# wl_pointer_at SX SY: the game's last wl_pointer event (in WL_LOG) puts weston's pointer at
# (SX, SY) on one of its surfaces; SX "off": over none of them. Sets WL_HEARD to the place.
wl_pointer_at()
{
	e2e_running "$GAME_PID" || e2e_fail "the game ended: $(grep -v '^\[' "$WL_LOG" | tail -5 | tr '\n' '|')"
	WL_HEARD=$(awk '
		match($0, /wl_pointer@[0-9]+\.(enter|motion|leave)\([^)]*\)/) {
			event = substr($0, RSTART, RLENGTH)
			if (event ~ /\.leave\(/) {
				heard = "off"
			} else {
				sub(/^[^(]*\(/, "", event)
				sub(/\)$/, "", event)
				n = split(event, arg, ", ")
				heard = sprintf("(%g, %g)", arg[n - 1], arg[n])
			}
		}
		END { print heard == "" ? "nowhere yet" : heard }' "$WL_LOG")
	if [ "$1" = off ]; then
		[ "$WL_HEARD" = off ] || [ "$WL_HEARD" = "nowhere yet" ]
	else
		[ "$WL_HEARD" = "($1, $2)" ]
	fi
}

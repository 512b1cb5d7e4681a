# Helpers of the end-to-end tests on GNOME's compositor (sourced after lib.sh and wayland.sh):
# mutter nested in the test's Xvfb, a Wayland compositor with its Xwayland, under a D-Bus
# session of its own and with GNOME's default settings (its key bindings among them), whatever
# the user's own are. It draws all its monitors side by side into one X window at the Xvfb's
# top-left, one screen pixel a pixel, and takes the Xvfb's pointer and keys where the pointer
# is over that window.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

# mutter_child_of PID NAME: sets CHILD to the process id of PID's child NAME.
mutter_child_of()
{
	CHILD=$(awk -v parent="$1" -v name="($2)" '$4 == parent && $2 == name { print $1 }' \
		/proc/[0-9]*/stat 2>/dev/null | head -1)
	[ -n "$CHILD" ]
}

# mutter_start NAME [VAR=VALUE...]: mutter with the environment VARs (MUTTER_DEBUG_NUM_DUMMY_MONITORS
# and MUTTER_DEBUG_DUMMY_MONITOR_SCALES make monitors of its own, one 800 x 600 unless told),
# its output in $E2E_OUT/NAME.out and NAME.err. Once it has shown its window, made its socket
# and started its Xwayland, sets MUTTER_PID, MUTTER_RUNTIME, MUTTER_SOCKET, MUTTER_WINDOW (its
# X window in the Xvfb), MUTTER_W, MUTTER_H (that window's size) and MUTTER_XDISPLAY,
# MUTTER_XAUTH (its Xwayland's display and authority file). SIGTERM to mutter ends its
# Xwayland, and then the session ends the bus.
mutter_start()
{
	local name=$1 child
	shift
	MUTTER_RUNTIME=$E2E_RUN/runtime-$name
	MUTTER_SOCKET=fw-mutter-$name
	rm -rf "$MUTTER_RUNTIME"
	mkdir -m 700 "$MUTTER_RUNTIME"
	# No command after the options: given one, mutter 43's Xwayland could not connect to it.
	e2e_start "$name" env XDG_RUNTIME_DIR="$MUTTER_RUNTIME" GSETTINGS_BACKEND=memory "$@" \
		dbus-run-session mutter --nested --wayland --wayland-display="$MUTTER_SOCKET"
	MUTTER_SESSION_PID=$E2E_PID
	MUTTER_NAME=$name
	for child in mutter dbus-daemon; do
		e2e_wait_until 10 mutter_child_of "$MUTTER_SESSION_PID" "$child" ||
			e2e_fail "dbus-run-session started no $child: $(tail -n 5 "$E2E_OUT/$name.err" | tr '\n' '|')"
		e2e_track "$child-$name" "$CHILD"
		[ "$child" != mutter ] || MUTTER_PID=$CHILD
	done
	e2e_wait_until 20 mutter_ready ||
		e2e_fail "mutter was not up within 20 s: $(grep -v 'Failed to set environment' "$E2E_OUT/$name.err" | tail -n 5 | tr '\n' '|')"
	read -r _ _ MUTTER_W MUTTER_H <<<"$(e2e_geometry "$MUTTER_WINDOW")"
}

# mutter_ready: mutter has shown its window (sets MUTTER_WINDOW), made its socket and started
# its Xwayland (sets MUTTER_XDISPLAY, MUTTER_XAUTH); fails the test once mutter has ended.
mutter_ready()
{
	e2e_running "$MUTTER_PID" || e2e_fail "mutter ended: $(tail -n 5 "$E2E_OUT/$MUTTER_NAME.err" | tr '\n' '|')"
	MUTTER_WINDOW=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"mutter\":" { print $1 }' | head -1)
	[ -n "$MUTTER_WINDOW" ] && [ -S "$MUTTER_RUNTIME/$MUTTER_SOCKET" ] || return 1
	MUTTER_XDISPLAY=$(grep -o 'Using public X11 display :[0-9]*' "$E2E_OUT/$MUTTER_NAME.err" | grep -o ':[0-9]*$') ||
		return 1
	MUTTER_XAUTH=$(find "$MUTTER_RUNTIME" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -1)
	[ -n "$MUTTER_XAUTH" ] && mutter_x xdpyinfo >/dev/null 2>&1
}

# mutter_x COMMAND...: COMMAND on mutter's Xwayland.
mutter_x()
{
	DISPLAY=$MUTTER_XDISPLAY XAUTHORITY=$MUTTER_XAUTH "$@"
}

# mutter_game NAME [VAR=VALUE...]: the game as a Wayland client of mutter, with no X display;
# sets GAME_PID.
mutter_game()
{
	local name=$1
	shift
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$WL_PRELOAD e2e_start "$name" env -u DISPLAY \
		XDG_RUNTIME_DIR="$MUTTER_RUNTIME" WAYLAND_DISPLAY="$MUTTER_SOCKET" SDL_VIDEODRIVER=wayland \
		WAYLAND_DEBUG=client LSAN_OPTIONS="$WL_LSAN" TSAN_OPTIONS="$WL_TSAN" "$@" "$E2E_BINARY"
	GAME_PID=$E2E_PID
}

# mutter_x11_game NAME: the game as an X11 client of mutter's Xwayland; sets GAME_PID and
# GAME_WINDOW (an Xwayland window).
mutter_x11_game()
{
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$E2E_FAKE_TIME e2e_start "$1" env DISPLAY="$MUTTER_XDISPLAY" \
		XAUTHORITY="$MUTTER_XAUTH" SDL_VIDEODRIVER=x11 "$E2E_BINARY"
	GAME_PID=$E2E_PID
	e2e_wait_until 10 mutter_x e2e_window_shown Fieldwarden "$GAME_PID" ||
		e2e_fail "no window \"Fieldwarden\" on mutter's Xwayland within 10 s"
	GAME_WINDOW=$E2E_WINDOW
}

# mutter_park [X]: the pointer, which mutter draws into what it shows, at the bottom of its
# monitors left of X (of the last one unless told), where no window goes, and over mutter's
# window (which then has the keys). mutter places a new window on the monitor under it.
mutter_park()
{
	xdotool mousemove $((${1:-$MUTTER_W} - 4)) $((MUTTER_H - 4))
}

# mutter_wait_shown NEEDLE.png [SECONDS]: until the screen shows NEEDLE exactly; sets AT_X,
# AT_Y. The last screen stays in screen.png.
mutter_wait_shown()
{
	convert "$1" -depth 8 "ppm:$E2E_OUT/needle.ppm"
	e2e_wait_until --every 0.1 "${2:-10}" mutter_shown "$E2E_OUT/needle.ppm" && return 0
	convert "$E2E_OUT/screen.ppm" "$E2E_OUT/screen.png"
	e2e_fail "$(basename "$1") is nowhere on the screen within ${2:-10} s (see screen.png)"
}

# mutter_shown NEEDLE.ppm: the screen, kept in screen.ppm, shows NEEDLE now; sets AT_X, AT_Y.
# Fails the test once the game has ended, and where NEEDLE or the screen is no 8-bit PPM.
mutter_shown()
{
	local at status=0
	e2e_running "$GAME_PID" || e2e_fail "the game ended: $(grep -v '^\[' "${E2E_ERR_OF[$GAME_PID]}" | tail -5 | tr '\n' '|')"
	import -window root -depth 8 "ppm:$E2E_OUT/screen.ppm"
	at=$("$E2E_FIND_IMAGE" "$E2E_OUT/screen.ppm" "$1") || status=$?
	[ "$status" -le 1 ] || e2e_fail "fw_find_image could not read screen.ppm or $(basename "$1")"
	[ "$status" = 0 ] || return 1
	read -r AT_X AT_Y <<<"$at"
}

# mutter_shown_at NEEDLE.png X Y: the screen shows NEEDLE at (X, Y) once it shows it.
mutter_shown_at()
{
	mutter_wait_shown "$1"
	[ "$AT_X $AT_Y" = "$2 $3" ]
}

# mutter_wait_at NEEDLE.png X Y WHAT: until the screen shows NEEDLE at (X, Y); WHAT is for the
# message.
mutter_wait_at()
{
	e2e_wait_until --every 0.1 5 mutter_shown_at "$1" "$2" "$3" ||
		e2e_fail "$4: $(basename "$1") is at ($AT_X, $AT_Y), not at ($2, $3)"
}

# mutter_board_refs: the game's pictures on X11 in this Xvfb (no window manager), with the
# mines of GAME_SEED, for a test to find on mutter's screen: x11-start.png (the window at its
# start), x11-menu.png (the open Game menu) and, below the counters (the clock runs from the
# first click), x11-board-0.png, then x11-board-N.png after each right click on cell N of
# MUTTER_FLAGS ("X Y" each, flagged in that order). Sets GAME_W, GAME_H, GAME_TOP and BOARD_TOP.
mutter_board_refs()
{
	local n=0 cell x y id
	game_start x11
	game_shot "$GAME_WINDOW" "$E2E_OUT/x11-start.png"
	BOARD_TOP=$((GAME_TOP + 55))
	mutter_board_part "$E2E_OUT/x11-start.png" 0
	xdotool mousemove --window "$GAME_WINDOW" 20 10 click 1
	e2e_wait_until 5 mutter_x11_menu "$GAME_WINDOW" || e2e_fail "the Game menu did not open on X11"
	game_shot "$MENU" "$E2E_OUT/x11-menu.png"
	xdotool key Escape
	for cell in "${MUTTER_FLAGS[@]}"; do
		read -r x y <<<"$cell"
		n=$((n + 1))
		game_cell 3 "$x" "$y"
		e2e_wait_until --every 0.1 5 mutter_board_changed "$n" || e2e_fail "the right click on $x,$y changed nothing on X11"
	done
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the X11 reference"
}

# mutter_board_part SHOT N: x11-board-N.png, the part of the window's shot below the panel.
mutter_board_part()
{
	convert "$1" -crop "${GAME_W}x$((GAME_H - BOARD_TOP))+0+$BOARD_TOP" +repage "$E2E_OUT/x11-board-$2.png"
}

# mutter_board_changed N: the X11 window's board differs from x11-board-(N-1).png; it becomes
# x11-board-N.png.
mutter_board_changed()
{
	game_shot "$GAME_WINDOW" "$E2E_OUT/x11-shot.png"
	mutter_board_part "$E2E_OUT/x11-shot.png" "$1"
	! e2e_same_pixels "$E2E_OUT/x11-board-$(($1 - 1)).png" "$E2E_OUT/x11-board-$1.png"
}

# mutter_x11_menu WINDOW [COMMAND]: another window of the game than WINDOW is shown, its open
# menu (found through COMMAND, a prefix such as mutter_x); sets MENU.
mutter_x11_menu()
{
	local id
	for id in $(${2:-} xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
		[ "$id" != "$1" ] || continue
		MENU=$id
		return 0
	done
	return 1
}

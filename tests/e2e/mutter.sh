# Helpers of the end-to-end tests on GNOME's compositor (sourced after lib.sh and wayland.sh):
# mutter nested in the test's Xvfb, a Wayland compositor with its Xwayland, under a D-Bus
# session of its own and with GNOME's default settings (its key bindings among them), whatever
# the user's own are. It draws all its monitors side by side into one X window at the Xvfb's
# top-left, one screen pixel a pixel, and takes the Xvfb's pointer and keys where the pointer
# is over that window.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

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
		e2e_wait_until 10 e2e_child_of "$MUTTER_SESSION_PID" "$child" ||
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
	wl_game "$1" "$MUTTER_RUNTIME" "$MUTTER_SOCKET" "${@:2}"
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


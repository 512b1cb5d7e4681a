# Helpers of the end-to-end tests on KDE's compositor (sourced after lib.sh): kwin_wayland
# nested in the test's Xvfb, under a D-Bus session of its own.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

# kwin_start NAME ARGUMENT...: kwin drawn into the Xvfb with ARGUMENTs, its output in
# $E2E_OUT/NAME.out and NAME.err; sets KWIN_PID and KWIN_SESSION_PID. kwin itself and the bus
# are the session's children, and SIGTERM to dbus-run-session ends neither: both are ended as
# the script's own. SIGTERM to kwin ends its Xwayland, and then the session ends the bus.
kwin_start()
{
	local name=$1 child
	shift
	# The packaged binary carries a file capability that this machine refuses to run with.
	[ -x "$E2E_RUN/kwin_wayland" ] || cp "$(command -v kwin_wayland)" "$E2E_RUN/kwin_wayland"
	e2e_start "$name" dbus-run-session "$E2E_RUN/kwin_wayland" --x11-display "$DISPLAY" "$@"
	KWIN_SESSION_PID=$E2E_PID
	for child in kwin_wayland dbus-daemon; do
		e2e_wait_until 10 e2e_child_of "$KWIN_SESSION_PID" "$child" || e2e_fail "dbus-run-session started no $child"
		e2e_track "$child-$name" "$CHILD"
		[ "$child" != kwin_wayland ] || KWIN_PID=$CHILD
	done
}

#!/usr/bin/env bash
# No display to show the game on: with DISPLAY and WAYLAND_DISPLAY unset, DISPLAY naming no X
# server, WAYLAND_DISPLAY naming no compositor, or both, the game says why on standard error
# and ends with status 1 within 2 s, never running on unseen on a driver without a screen.
source "$(dirname "$0")/lib.sh"

# A display number no server has: no socket and no lock file.
none=150
while [ -e "/tmp/.X11-unix/X$none" ] || [ -e "/tmp/.X$none-lock" ]; do
	none=$((none + 1))
done

# The name, the environment, then what standard error must say.
CASES=(
	"unset|-u DISPLAY -u WAYLAND_DISPLAY|neither DISPLAY nor WAYLAND_DISPLAY is set"
	"no-x-server|-u WAYLAND_DISPLAY DISPLAY=:$none|no X server answers at DISPLAY=\":$none\""
	"no-compositor|-u DISPLAY WAYLAND_DISPLAY=fw-no-compositor|no Wayland compositor at WAYLAND_DISPLAY=\"fw-no-compositor\""
	"neither|DISPLAY=:$none WAYLAND_DISPLAY=$E2E_RUN/none|no X server answers at DISPLAY=\":$none\", no Wayland compositor"
)
for case in "${CASES[@]}"; do
	IFS='|' read -r name vars message <<<"$case"
	# shellcheck disable=SC2086 # the variables split into env's arguments
	e2e_start "$name" env -u SDL_VIDEODRIVER -u FIELDWARDEN_BACKEND $vars "$E2E_BINARY"
	e2e_expect_exit "$E2E_PID" 1 "$name: the game ended" 2
	grep -qF "fieldwarden: no display: $message" "$E2E_OUT/$name.err" ||
		e2e_fail "$name: no message; stderr: $(tr '\n' '|' <"$E2E_OUT/$name.err")"
	e2e_log "$name: status 1 and \"$(grep -F 'no display' "$E2E_OUT/$name.err")\""
done
e2e_pass

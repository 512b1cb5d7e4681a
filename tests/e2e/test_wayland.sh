#!/usr/bin/env bash
# The game on SDL's Wayland driver, with no X display, in weston nested in Xvfb: its first
# frame is the X11 window's pixel for pixel, without waiting for a resize; it is decorated and
# titled; clicks act as on X11 (the same cells, the same pixels); maximized it comes back to
# its own size and place and stays playable; the close box and Ctrl+Q end it with status 0. A
# window larger than the output is whole on it and scrolls. On an output of scale 2 the window
# is the 1x one enlarged, pixel for pixel, under a whole title bar, unless FIELDWARDEN_SCALE
# says otherwise.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"
source "$(dirname "$0")/wayland.sh"

e2e_require_tools
e2e_require_built "$E2E_FIND_IMAGE"
e2e_require weston
e2e_start_xvfb 1280x1024

# The references: the same game on X11, with the same mines. The clock runs from the first
# click, so after it only the board below the counters is compared.
game_start x11
game_shot "$GAME_WINDOW" "$E2E_OUT/x11-start.png"
xdotool mousemove --window "$GAME_WINDOW" $((12 + 16 * 3 + 8)) $((GAME_TOP + 55 + 16 * 4 + 8)) mousedown 1
game_shot "$GAME_WINDOW" "$E2E_OUT/x11-held.png"
xdotool mouseup 1
sleep 0.2
game_shot "$GAME_WINDOW" "$E2E_OUT/x11-clicked.png"
game_cell 3 0 0
sleep 0.2
game_shot "$GAME_WINDOW" "$E2E_OUT/x11-flagged.png"
BOARD_TOP=$((GAME_TOP + 55))
# Weston draws its pointer over the held cell: of the held press, the panel above the board
# (with the surprised face) is compared.
convert "$E2E_OUT/x11-held.png" -crop "${GAME_W}x$BOARD_TOP+0+0" +repage "$E2E_OUT/x11-held-panel.png"
for shot in clicked flagged; do
	convert "$E2E_OUT/x11-$shot.png" -crop "${GAME_W}x$((GAME_H - BOARD_TOP))+0+$BOARD_TOP" +repage \
		"$E2E_OUT/x11-$shot-board.png"
done
! e2e_same_pixels "$E2E_OUT/x11-start.png" "$E2E_OUT/x11-clicked.png" ||
	e2e_fail "the click on X11 changed nothing"
wl_dialog_ref
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the X11 reference"

# The reference of a window larger than the output: the probe's 1000 x 800 grid, whole on
# this screen. Of it, the 200 x 100 pieces that a scrolled viewport shows at its corners.
e2e_start probe-x11 "$E2E_PROBE" --big 1000 800
e2e_wait_window Probe "$E2E_PID"
game_shot "$E2E_WINDOW" "$E2E_OUT/x11-big.png"
e2e_close "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID"
for piece in "0 0" "0 48" "0 700"; do
	read -r x y <<<"$piece"
	convert "$E2E_OUT/x11-big.png" -crop "200x100+$x+$y" +repage "$E2E_OUT/x11-big-$x-$y.png"
done

# wayland_start SCALE WIDTH HEIGHT: weston with an output of WIDTH x HEIGHT window units at
# SCALE, drawn into the Xvfb; sets WL_RUNTIME, WL_SOCKET, WL_PID, WL_WINDOW and WL_X, WL_Y,
# WL_W, WL_H (its X window's place and size in X pixels). Its runtime folder, where its
# socket is, lies in the short temporary folder, whatever the build folder's path.
wayland_start()
{
	local scale=$1
	WL_RUNTIME=$E2E_RUN/runtime-$scale
	WL_SOCKET=fw-wayland-$scale
	rm -rf "$WL_RUNTIME"
	mkdir -m 700 "$WL_RUNTIME"
	# Windows appear at once, with no zoom or fade to catch half-way.
	printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
		>"$E2E_OUT/weston.ini"
	XDG_RUNTIME_DIR=$WL_RUNTIME e2e_start "weston-$scale" weston --config="$E2E_OUT/weston.ini" \
		--backend=x11-backend.so --use-pixman --socket="$WL_SOCKET" --width="$2" --height="$3" \
		--scale="$scale" --idle-time=0
	WL_PID=$E2E_PID
	WL_WINDOW=
	e2e_wait_until 10 weston_ready "$scale" || true
	[ -n "$WL_WINDOW" ] || e2e_fail "weston showed no window within 10 s"
	read -r WL_X WL_Y WL_W WL_H <<<"$(e2e_geometry "$WL_WINDOW")"
	# Just past weston's window, on the Xvfb (1280 x 1024, larger than every output here).
	WL_OUT_X=$((WL_X + WL_W))
	WL_OUT_Y=$((WL_Y + WL_H))
	WL_LOG=
	park_pointer
	# The X focus before any client maps: weston takes a focus change of its X window out of
	# the Wayland keyboard focus, and gives a new window the focus only while it has it.
	xdotool windowfocus --sync "$WL_WINDOW"
}

# weston_ready SCALE: weston has shown its X window (sets WL_WINDOW) and made its socket;
# fails the test once weston has ended.
weston_ready()
{
	WL_WINDOW=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -1) || true
	[ -n "$WL_WINDOW" ] && [ -S "$WL_RUNTIME/$WL_SOCKET" ] && return 0
	e2e_running "$WL_PID" || e2e_fail "weston did not start: $(tail -5 "$E2E_OUT/weston-$1.err")"
	return 1
}

wayland_stop()
{
	e2e_stop "$WL_PID" 10
}

# wayland_game NAME [VAR=VALUE...]: the game as a Wayland client, with no X display.
wayland_game()
{
	wl_game "$1" "$WL_RUNTIME" "$WL_SOCKET" "${@:2}"
}

# Weston draws its pointer into what it shows: keep it on the panel, where no window goes,
# over none of the game's surfaces.
park_pointer()
{
	wl_point $((WL_X + WL_W - 10)) $((WL_Y + 6)) off
}

# shown_elsewhere NEEDLE.png X Y: the screen shows NEEDLE, not at (X, Y), once it shows it.
shown_elsewhere()
{
	e2e_not wl_shown_at "$@"
}

# title_bar_whole X Y WIDTH: the title bar above the content at (X, Y), WIDTH pixels wide, is
# dark at both ends, with the close box's cross at its right end (the screen in bar.png).
title_bar_whole()
{
	local left right
	import -window root -depth 8 "png:$E2E_OUT/bar.png"
	left=$(e2e_pixel "$E2E_OUT/bar.png" $(($1 + 4)) $(($2 - 3)))
	right=$(e2e_pixel "$E2E_OUT/bar.png" $(($1 + $3 - 4)) $(($2 - 3)))
	[ "$left" = "$right" ] && [[ $left =~ ^#[0-5].[0-5].[0-5] ]] || return 1
	[ "$(convert "$E2E_OUT/bar.png" -crop "40x40+$(($1 + $3 - 40))+$(($2 - 44))" +repage -format '%k' info:)" -gt 1 ]
}

# on_cell SCALE CELL_X CELL_Y: weston's pointer in the middle of a cell of the window found at
# (WIN_X, WIN_Y).
on_cell()
{
	local sx=$((12 + 16 * $2 + 8)) sy=$((BOARD_TOP + 16 * $3 + 8))
	wl_point $((WIN_X + $1 * sx)) $((WIN_Y + $1 * sy)) "$sx" "$sy"
}

# click SCALE BUTTON CELL_X CELL_Y: a click on a cell of the window found at (WIN_X, WIN_Y).
click()
{
	on_cell "$1" "$3" "$4"
	xdotool click "$2"
	park_pointer
}

# Scale 1: drawn, decorated and titled, played, maximized, closed by its close box.
wayland_start 1 1024 768
wayland_game wl-1
wl_wait_shown "$E2E_OUT/x11-start.png"
WIN_X=$AT_X
WIN_Y=$AT_Y
e2e_log "the first frame equals the X11 window, at ($WIN_X, $WIN_Y)"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Fieldwarden")' "$E2E_OUT/wl-1.err" ||
	e2e_fail "the window was never titled \"Fieldwarden\""
# The app id names the desktop entry, which names the icon (Wayland has no window icons).
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("fieldwarden")' "$E2E_OUT/wl-1.err" ||
	e2e_fail "the window's app id is not \"fieldwarden\""
# libdecor's title bar: 24 rows of one colour right above the content, unlike the desktop.
convert "$E2E_OUT/screen.ppm" "$E2E_OUT/screen.png"
bar=$(e2e_pixel "$E2E_OUT/screen.png" $((WIN_X + 2)) $((WIN_Y - 1)))
for y in $((WIN_Y - 12)) $((WIN_Y - 24)); do
	[ "$(e2e_pixel "$E2E_OUT/screen.png" $((WIN_X + 2)) "$y")" = "$bar" ] ||
		e2e_fail "no title bar above the window (screen.png)"
done
[ "$(e2e_pixel "$E2E_OUT/screen.png" $((WIN_X + 2)) $((WIN_Y - 40)))" != "$bar" ] ||
	e2e_fail "the title bar is the desktop's colour (screen.png)"

# A held press looks as on X11 (the surprised face) for as long as it is held: SDL's global mouse state knows no buttons on Wayland, and must not be taken for a
# release that SDL lost.
on_cell 1 3 4
xdotool mousedown 1
wl_wait_shown "$E2E_OUT/x11-held-panel.png"
sleep 0.5
wl_wait_shown "$E2E_OUT/x11-held-panel.png" 1
xdotool mouseup 1
park_pointer
wl_wait_shown "$E2E_OUT/x11-clicked-board.png"
[ "$AT_X $AT_Y" = "$WIN_X $((WIN_Y + BOARD_TOP))" ] || e2e_fail "the clicked board moved to ($AT_X, $AT_Y)"
e2e_log "a held press looks as on X11 and uncovers at its release what it uncovers there"

# Not zoomable. Maximized by the decoration's maximize button or by weston's own Super+Shift+M,
# a window answers with the size weston gives (else weston cuts it off), asks to be restored
# once it has shown it, and is back at its own size and place, played there as before; a
# dialog too.
# restored N: the game has asked N times to be restored.
restored()
{
	[ "$(grep -c -- '-> xdg_toplevel@[0-9]*\.unset_maximized()' "$E2E_OUT/wl-1.err")" -ge "$1" ]
}
# back_at N X Y NEEDLE WHAT: once the game has asked N times to be restored, NEEDLE is at (X, Y).
back_at()
{
	e2e_wait_until --every 0.1 10 restored "$1" || e2e_fail "maximized by $5, the window never asked to be restored"
	e2e_wait_until --every 0.1 5 wl_shown_at "$4" "$2" "$3" ||
		e2e_fail "after $5 the window's content is at ($AT_X, $AT_Y), not back at ($2, $3)"
}
# libdecor's title bar is a surface of its own, 24 units high, right above the content.
wl_point $((WIN_X + GAME_W - 48)) $((WIN_Y - 12)) $((GAME_W - 48)) 12
xdotool click 1
park_pointer
back_at 1 "$WIN_X" $((WIN_Y + BOARD_TOP)) "$E2E_OUT/x11-clicked-board.png" "the maximize button"
grep -q "xdg_toplevel@[0-9]*\.configure($WL_W, $((WL_H - 32))" "$E2E_OUT/wl-1.err" ||
	e2e_fail "weston never maximized the window"
xdotool key super+shift+m
back_at 2 "$WIN_X" $((WIN_Y + BOARD_TOP)) "$E2E_OUT/x11-clicked-board.png" "weston's Super+Shift+M"
click 1 3 0 0
wl_wait_shown "$E2E_OUT/x11-flagged-board.png"
[ "$AT_X $AT_Y" = "$WIN_X $((WIN_Y + BOARD_TOP))" ] || e2e_fail "the flagged board is at ($AT_X, $AT_Y)"
e2e_log "maximized by its button and by weston: restored to its own size and place, a flag set as on X11"

xdotool key ctrl+4
wl_wait_shown "$E2E_OUT/x11-dialog-okay.png"
DIALOG_X=$AT_X
DIALOG_Y=$((AT_Y + 40 - DIALOG_H))
xdotool key super+shift+m
back_at 3 "$DIALOG_X" $((DIALOG_Y + DIALOG_H - 40)) "$E2E_OUT/x11-dialog-okay.png" "weston's Super+Shift+M"
convert "$E2E_OUT/x11-dialog-okay.png" -depth 8 "ppm:$E2E_OUT/dialog-okay.ppm"
wl_point $((DIALOG_X + 145)) $((DIALOG_Y + 117)) 145 117
xdotool click 1
park_pointer
e2e_wait_until --every 0.1 10 e2e_not wl_shown "$E2E_OUT/dialog-okay.ppm" ||
	e2e_fail "\"Okay\" of the restored dialog did not close it"
e2e_log "a dialog maximized by weston: restored, its button answers at its place"

# The close box, at the right end of the title bar.
wl_point $((WIN_X + GAME_W - 16)) $((WIN_Y - 12)) $((GAME_W - 16)) 12
xdotool click 1
e2e_expect_exit "$GAME_PID" 0 "the close box ended the game" 10
wayland_stop
e2e_log "the close box ends the game with status 0"

# A window larger than the output: its viewport leaves room for a title bar and a panel, so
# that all of it is on the output; the wheel and End scroll it, and End shows the last rows.
wayland_start 1 640 480
e2e_start probe-wl env -u DISPLAY XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY="$WL_SOCKET" \
	SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client LSAN_OPTIONS="$WL_LSAN" TSAN_OPTIONS="$WL_TSAN" \
	LD_PRELOAD="$WL_PRELOAD" "$E2E_PROBE" --big 1000 800
GAME_PID=$E2E_PID
WL_LOG=$E2E_OUT/probe-wl.err
wl_wait_shown "$E2E_OUT/x11-big-0-0.png"
WIN_X=$AT_X
WIN_Y=$AT_Y
wl_point $((WIN_X + 300)) $((WIN_Y + 200)) 300 200
xdotool click 5
park_pointer
wl_wait_at "$E2E_OUT/x11-big-0-48.png" "$WIN_X" "$WIN_Y" "Down"
# End: the last 100 rows at the bottom of a viewport of 480 - 80 rows, all on the output.
xdotool key End
wl_wait_at "$E2E_OUT/x11-big-0-700.png" "$WIN_X" $((WIN_Y + 300)) "End"
((WIN_Y + 400 <= WL_Y + WL_H)) || e2e_fail "the viewport ends at $((WIN_Y + 400)), past the output"
# The lower part of the close box: weston's panel lies over the top of this title bar.
wl_point $((WL_X + WL_W - 16)) $((WIN_Y - 4)) $((WL_X + WL_W - 16 - WIN_X)) 20
xdotool click 1
e2e_expect_exit "$GAME_PID" 0 "the close box ended the probe" 10
wayland_stop
e2e_log "a window larger than the output: on it whole, scrolled by the wheel and End"

# Scale 2: the output's scale is the game's; the outermost ring of pixels is left out, as
# weston blends a scaled window's edge with what lies under it.
wayland_start 2 560 480
convert "$E2E_OUT/x11-start.png" -filter point -resize 200% -shave 1x1 "$E2E_OUT/x2-start.png"
convert "$E2E_OUT/x11-clicked-board.png" -filter point -resize 200% -shave 1x1 \
	"$E2E_OUT/x2-clicked-board.png"
wayland_game wl-2
wl_wait_shown "$E2E_OUT/x2-start.png"
WIN_X=$((AT_X - 1))
WIN_Y=$((AT_Y - 1))
# libdecor draws its title bar again at the output's scale once it has entered the output:
# that drawing is whole, close box and all, without the pointer going near it.
e2e_wait_until --every 0.2 10 title_bar_whole "$WIN_X" "$WIN_Y" $((2 * GAME_W)) ||
	e2e_fail "at scale 2 the title bar does not cover the window's width with its close box (bar.png)"
click 2 1 3 4
wl_wait_shown "$E2E_OUT/x2-clicked-board.png"
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game at scale 2" 10
e2e_log "scale 2: the window is the 1x one enlarged under a whole title bar, a click acts on the cell under it, Ctrl+Q ends it"

# FIELDWARDEN_SCALE comes before the desktop's scale.
convert "$E2E_OUT/x11-start.png" -shave 1x1 "$E2E_OUT/x1-start.png"
wayland_game wl-2-at-1 FIELDWARDEN_SCALE=1
wl_wait_shown "$E2E_OUT/x1-start.png"
e2e_wait_until --every 0.2 10 title_bar_whole $((AT_X - 1)) $((AT_Y - 1)) "$GAME_W" ||
	e2e_fail "FIELDWARDEN_SCALE=1 on scale 2: the title bar does not cover the window's width with its close box (bar.png)"
# This window (76 units) is smaller than libdecor's smallest: maximized by weston it stays so,
# with its content at the top-left, and weston's restore brings it back to its own place
# (libdecor 0.1.1 crashed there). Super+Shift+M toggles the state of the frame weston shows:
# pressed again before the maximized frame is shown (a slow game, under a sanitizer), it
# maximizes once more. So the second press waits for that frame on the screen.
# configured PATTERN N: weston has sent the game N configures of the toplevel matching PATTERN.
configured()
{
	[ "$(grep -c "xdg_toplevel@[0-9]*\.configure($1" "$E2E_OUT/wl-2-at-1.err")" -ge "$2" ]
}
FLOAT_X=$AT_X
FLOAT_Y=$AT_Y
floating=$(grep -c 'xdg_toplevel@[0-9]*\.configure(0, 0' "$E2E_OUT/wl-2-at-1.err")
xdotool key super+shift+m
e2e_wait_until --every 0.1 30 configured "$((WL_W / 2)), $((WL_H / 2 - 32))" 1 ||
	e2e_fail "weston did not maximize the 76-unit window"
# Maximized, its content is at the output's top-left, under weston's panel (32 units) and the
# title bar (24 units); one pixel in, as x1-start.png is shaved.
MAX_X=$((WL_X + 1))
MAX_Y=$((WL_Y + 2 * (32 + 24) + 1))
e2e_wait_until --every 0.1 30 wl_shown_at "$E2E_OUT/x1-start.png" "$MAX_X" "$MAX_Y" ||
	e2e_fail "maximized, the 76-unit window's content is at ($AT_X, $AT_Y), not at ($MAX_X, $MAX_Y)"
xdotool key super+shift+m
e2e_wait_until --every 0.1 30 configured "0, 0" $((floating + 1)) || e2e_fail "weston did not restore the 76-unit window"
e2e_wait_until --every 0.1 30 wl_shown_at "$E2E_OUT/x1-start.png" "$FLOAT_X" "$FLOAT_Y" ||
	e2e_fail "restored, the 76-unit window's content is at ($AT_X, $AT_Y), not back at ($FLOAT_X, $FLOAT_Y)"
xdotool key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "FIELDWARDEN_SCALE=1 on scale 2: Ctrl+Q ended the game" 10
wayland_stop
e2e_log "FIELDWARDEN_SCALE=1 on an output of scale 2 shows the window at 1x"

e2e_pass

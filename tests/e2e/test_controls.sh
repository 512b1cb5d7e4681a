#!/usr/bin/env bash
# The controls on real SDL windows: a menu opened and chosen with the mouse (the server asked
# for moves with no button held only while it is open, its items lit as the pointer passes
# over them), the same item by its Ctrl (and Alt) shortcut, typing, editing, copy and paste in a text control, and an alert
# answered with Escape and with a click. Screenshots of the open menu, the text control and
# the alert stay in test-output/e2e/test_controls/ under the build folder.
source "$(dirname "$0")/lib.sh"

e2e_require_tools
e2e_require_built "$E2E_CONTROLS_DEMO"
e2e_start_xvfb 1280x1024

# wait_count FILE REGEX N: until N lines of FILE match.
wait_count()
{
	e2e_wait_until 5 e2e_has_lines "$1" "$2" "$3" ||
		e2e_fail "$3 lines /$2/ expected in $(basename "$1"); it holds: $(tr '\n' '|' <"$1")"
}

e2e_start demo "$E2E_CONTROLS_DEMO"
DEMO_PID=$E2E_PID
OUT=$E2E_OUT/demo.out
e2e_wait_line "$OUT" '^ready$'
e2e_wait_window Controls "$DEMO_PID"
W=$E2E_WINDOW
# The background below the bar (gray 200).
e2e_wait_pixel "$W" 150 100 '#C8C8C8'

# moves_asked KIND: the X server has the window's moves asked for (PointerMotion: every one,
# ButtonMotion: those made with a button held), and not the other kind.
moves_asked()
{
	local masks
	masks=$(xwininfo -id "$W" -events | sed -n '/Someone wants/,/Do not propagate/p')
	grep -qw "$1" <<<"$masks" || return 1
	if [ "$1" = PointerMotion ]; then
		e2e_not grep -qw ButtonMotion <<<"$masks"
	else
		e2e_not grep -qw PointerMotion <<<"$masks"
	fi
}
wait_moves_asked()
{
	e2e_wait_until 5 moves_asked "$1" || e2e_fail "$2: the server was not asked for $1 alone"
}
wait_moves_asked ButtonMotion "no menu open"

# The bar is 20 pixels high; "File" is its first title. Its menu opens below it, in a window
# of its own over the main one, with items 20 pixels high from y = 23: "Hello" is the first,
# lit where the pointer comes over it with no button held.
read -r WX WY _ _ <<<"$(e2e_geometry "$W")"
xdotool mousemove --window "$W" 21 10 click 1
e2e_wait_screen_pixel $((WX + 60)) $((WY + 25)) '#F0F0F0'
e2e_shot_screen "$E2E_OUT/menu-open.png"
wait_moves_asked PointerMotion "a menu open"
xdotool mousemove --window "$W" 40 32
e2e_wait_screen_pixel $((WX + 60)) $((WY + 25)) '#4060A8'
xdotool click 1
e2e_wait_line "$OUT" '^menu Hello$'
e2e_wait_pixel "$W" 60 25 '#C8C8C8'
wait_moves_asked ButtonMotion "the menu closed by its choice"

# Escape closes a menu without a choice.
xdotool mousemove --window "$W" 21 10 click 1
e2e_wait_screen_pixel $((WX + 60)) $((WY + 25)) '#F0F0F0'
xdotool windowfocus --sync "$W" key Escape
e2e_wait_pixel "$W" 60 25 '#C8C8C8'
e2e_wait_screen_pixel $((WX + 60)) $((WY + 25)) '#C8C8C8'

# The same item by its shortcut; Alt plays the command key too.
xdotool windowfocus --sync "$W" key ctrl+h
wait_count "$OUT" '^menu Hello$' 2
xdotool key alt+h
wait_count "$OUT" '^menu Hello$' 3

# Typing and editing in the text control: its field starts at x = 122.
xdotool mousemove --window "$W" 200 40 click 1
xdotool type --delay 20 'Hello 12'
xdotool key BackSpace Home Delete ctrl+t
e2e_wait_line "$OUT" '^text ello 1$'
# A shortcut typed into the field does not type its letter.
xdotool key End alt+h ctrl+t
wait_count "$OUT" '^text ello 1$' 2
# Copy and paste through the clipboard.
xdotool key ctrl+a ctrl+c End ctrl+v ctrl+t
e2e_wait_line "$OUT" '^text ello 1ello 1$'
e2e_shot "$W" "$E2E_OUT/text.png"

# The alert, answered with Escape ("Cancel", 0).
xdotool mousemove --window "$W" 245 132 click 1
e2e_wait_window Question "$DEMO_PID"
A=$E2E_WINDOW
# The warning symbol's yellow.
e2e_wait_pixel "$A" 22 34 '#FCCC28'
e2e_shot "$A" "$E2E_OUT/alert.png"
xdotool windowfocus --sync "$A" key Escape
e2e_wait_line "$OUT" '^alert 0$'

# Again by its shortcut, answered with a click on "Go on" (1), the last button: 75 x 24,
# 12 pixels from the right and bottom edges.
xdotool windowfocus --sync "$W" key ctrl+k
e2e_wait_window Question "$DEMO_PID"
A=$E2E_WINDOW
e2e_wait_pixel "$A" 22 34 '#FCCC28'
read -r _ _ AW AH <<<"$(e2e_geometry "$A")"
xdotool mousemove --window "$A" $((AW - 12 - 37)) $((AH - 12 - 12)) click 1
e2e_wait_line "$OUT" '^alert 1$'
[ "$(e2e_count_lines "$OUT" '^alert ')" = 2 ] || e2e_fail "answers: $(grep '^alert' "$OUT" | tr '\n' '|')"

e2e_close "$W"
e2e_expect_exit "$DEMO_PID" 0 "the close box ended the demo"
e2e_wait_line "$OUT" '^quit$'
e2e_pass

# Helpers of the game's end-to-end tests (sourced after lib.sh): starting the game with a
# fixed time(), its window's geometry, the look of its cells read from a screenshot, and
# the winning plan of tests/e2e/game_plan.c (fw_game_plan); tests/e2e/cell_looks.c
# (fw_cell_looks) reads the cells.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

GAME_SEED=1700000000
GAME_PLAN=$E2E_GAME_PLAN
GAME_LOOKS=$E2E_CELL_LOOKS
e2e_require_built "$GAME_PLAN" "$GAME_LOOKS"

export XDG_CONFIG_HOME=$E2E_OUT/config
GAME_SCORES=$XDG_CONFIG_HOME/FieldWardenScores
rm -rf "$XDG_CONFIG_HOME"

# game_start NAME [COMMAND...]: starts the game with time() fixed to GAME_SEED (through
# COMMAND, a prefix such as env, when given) and waits for its window (game_shown).
game_start()
{
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$E2E_FAKE_TIME e2e_start "$1" "${@:2}" "$E2E_BINARY"
	game_shown "$1"
}

# game_shown NAME: waits for the window of the game that e2e_start NAME has just started;
# sets GAME_PID, GAME_WINDOW, GAME_OUT (its stdout) and the geometry GAME_X, GAME_Y, GAME_W,
# GAME_H, and GAME_TOP, the board view's top (the menu bar's height) at scale 1.
game_shown()
{
	GAME_PID=$E2E_PID
	GAME_OUT=$E2E_OUT/$1.out
	e2e_wait_window Fieldwarden "$GAME_PID"
	GAME_WINDOW=$E2E_WINDOW
	game_geometry
	# A Beginner board view is 152 x 195 pixels and fills the window below the bar.
	GAME_TOP=$((GAME_H - 195))
}

game_geometry()
{
	read -r GAME_X GAME_Y GAME_W GAME_H <<<"$(e2e_geometry "$GAME_WINDOW")"
}

# game_size_is WIDTH [HEIGHT]: the main window is that large now (game_geometry, for
# e2e_wait_until).
game_size_is()
{
	game_geometry
	[ "$GAME_W" = "$1" ] && { [ -z "${2:-}" ] || [ "$GAME_H" = "$2" ]; }
}

# game_key KEY...: keys to the main window (it takes the focus first).
game_key()
{
	xdotool windowfocus --sync "$GAME_WINDOW" key --delay 30 "$@"
}

# game_cell BUTTON X Y: a click on board cell (X, Y) with X button 1, 2 or 3.
game_cell()
{
	xdotool mousemove --window "$GAME_WINDOW" $((12 + 16 * $2 + 8)) $((GAME_TOP + 55 + 16 * $3 + 8)) \
		click "$1"
}

# game_win_beginner: wins the Beginner board of GAME_SEED by the clicks, flags and chord of
# its plan and waits for the best-times window that the new best time opens.
game_win_beginner()
{
	local what a b
	while read -r what a b; do
		case $what in
			click) game_cell 1 "$a" "$b" ;;
			flag) game_cell 3 "$a" "$b" ;;
			chord) game_cell 2 "$a" "$b" ;;
		esac
	done < <("$GAME_PLAN" 8 8 10 "$GAME_SEED")
	e2e_wait_window "High Scores" "$GAME_PID"
}

# game_win_and_quit NAME [COMMAND...]: starts the game (game_start), wins Beginner by its plan
# and quits by Ctrl+Q, which must end the game with status 0 within 10 s.
game_win_and_quit()
{
	game_start "$@"
	game_win_beginner
	game_key ctrl+q
	e2e_expect_exit "$GAME_PID" 0 "$1: Ctrl+Q ended the game" 10
}

# game_levels_keep_place: Ctrl+2, Ctrl+3 and Ctrl+1 each give the main window's content its
# level's size at scale 1 within 5 s (as e2e_where measures it), and none moves its top-left.
game_levels_keep_place()
{
	local start level n w h x y
	GAME_CONTENT=$(e2e_where "$GAME_WINDOW")
	start=${GAME_CONTENT% * *}
	for level in "2 280 343" "3 504 343" "1 152 215"; do
		read -r n w h <<<"$level"
		game_key "ctrl+$n"
		e2e_wait_until 5 game_content_is "$w" "$h" ||
			e2e_fail "ctrl+$n: the window is $(cut -d' ' -f3 <<<"$GAME_CONTENT")x${GAME_CONTENT##* }"
		read -r x y _ _ <<<"$GAME_CONTENT"
		[ "$x $y" = "$start" ] || e2e_fail "ctrl+$n moved the window from $start to $x $y"
	done
}

# game_content_is WIDTH HEIGHT: the main window's content is that large now; sets
# GAME_CONTENT to its "X Y WIDTH HEIGHT" (e2e_where).
game_content_is()
{
	GAME_CONTENT=$(e2e_where "$GAME_WINDOW")
	[ "${GAME_CONTENT#* * }" = "$1 $2" ]
}

# game_shot WINDOW FILE: a screenshot once the window's pixels have stopped changing.
game_shot()
{
	local previous=$E2E_OUT/previous-shot.png
	e2e_shot "$1" "$previous"
	sleep 0.1
	e2e_wait_until --every 0.1 5 game_shot_again "$1" "$2" "$previous" ||
		e2e_fail "$(basename "$2"): the window kept changing"
}

# game_shot_again WINDOW FILE PREVIOUS: a new screenshot in FILE is PREVIOUS; else it becomes
# PREVIOUS.
game_shot_again()
{
	e2e_shot "$1" "$2"
	e2e_same_pixels "$3" "$2" && return 0
	cp "$2" "$3"
	return 1
}

# game_looks FILE WIDTH HEIGHT [LEFT TOP]: the cells of a screenshot, one line a row:
# '#' covered, 'F' flagged, 'o' uncovered, '?' anything else. LEFT and TOP are the board
# view's origin in the screenshot (default 0 and GAME_TOP).
game_looks()
{
	convert "$1" -depth 8 ppm:- | "$GAME_LOOKS" "$2" "$3" "${4:-0}" "${5:-$GAME_TOP}"
}

# game_shows_looks FILE WIDTH HEIGHT ROW...: a settled screenshot of the main window, kept in
# FILE, has those rows of cells (for e2e_wait_until); sets GAME_LOOK to the rows it has.
game_shows_looks()
{
	local file=$1 width=$2 height=$3
	shift 3
	game_shot "$GAME_WINDOW" "$file"
	mapfile -t GAME_LOOK < <(game_looks "$file" "$width" "$height")
	[ "${GAME_LOOK[*]}" = "$*" ]
}

# game_expect_looks FILE WIDTH HEIGHT ROW...: the screenshot's cells are the rows.
game_expect_looks()
{
	local file=$1 width=$2 height=$3 got want
	shift 3
	got=$(game_looks "$file" "$width" "$height" | tr '\n' ' ')
	want="$* "
	[ "$got" = "$want" ] || e2e_fail "$(basename "$file"): cells are [$got], expected [$want]"
}

# game_custom_board WIDTH HEIGHT MINES [LEFT TOP]: fills the open "Custom Board" dialog (a
# click in each field, Ctrl+A, typing) and answers "Okay"; returns once the dialog is gone.
# LEFT TOP: where the dialog's content is in its window (0 0 unless a window manager made
# the window larger).
game_custom_board()
{
	local field y text dialog left=${4:-0} top=${5:-0}
	e2e_wait_window "Custom Board" "$GAME_PID"
	dialog=$E2E_WINDOW
	for field in "20 $1" "50 $2" "80 $3"; do
		read -r y text <<<"$field"
		xdotool mousemove --window "$dialog" $((left + 150)) $((top + y)) click 1
		xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "$text"
	done
	xdotool mousemove --window "$dialog" $((left + 145)) $((top + 117)) click 1
	e2e_wait_gone "Custom Board"
}

# game_scores_hex: the settings file as hex bytes, "01 e7 03 ...".
game_scores_hex()
{
	e2e_hex "$GAME_SCORES"
}

# game_expect_best_time WHAT [FILE [OTHERS]]: the settings file (GAME_SCORES unless told) is of
# format 1 with a Beginner time below 999 s and OTHERS as the other levels' bytes (999 s each
# unless told); sets GAME_BEST to the time in seconds. WHAT is for the message.
game_expect_best_time()
{
	local file=${2:-$GAME_SCORES} others=${3:-${E2E_SCORES_DEFAULT#01 e7 03 00 00 }}
	local version b0 b1 b2 b3 rest
	[ -e "$file" ] || e2e_fail "$1: no settings file"
	read -r version b0 b1 b2 b3 rest <<<"$(e2e_hex "$file")"
	[[ "$b3$b2$b1$b0" =~ ^[0-9a-f]{8}$ ]] || e2e_fail "$1: the file holds $(e2e_hex "$file")"
	GAME_BEST=$((16#$b3$b2$b1$b0))
	if [ "$version" != 01 ] || ((GAME_BEST >= 999)) || [ "$rest" != "$others" ]; then
		e2e_fail "$1: the file holds $(e2e_hex "$file")"
	fi
}

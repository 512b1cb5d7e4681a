# Helpers of the game's end-to-end tests (sourced after lib.sh): starting the game with a
# fixed time(), its window's geometry, the look of its cells read from a screenshot, and
# the winning plan of tests/e2e/game_plan.c; tests/e2e/cell_looks.c reads the cells.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

GAME_SEED=1700000000
GAME_PLAN=$E2E_OUT/game_plan
GAME_LOOKS=$E2E_OUT/cell_looks
for tool in game_plan cell_looks; do
	${CC:-cc} -O2 -o "$E2E_OUT/$tool" "$(dirname "${BASH_SOURCE[0]}")/$tool.c" ||
		e2e_fail "cannot build $tool.c"
done

export XDG_CONFIG_HOME=$E2E_OUT/config
GAME_SCORES=$XDG_CONFIG_HOME/FieldWardenScores
rm -rf "$XDG_CONFIG_HOME"

# game_start NAME [COMMAND...]: starts the game with time() fixed to GAME_SEED (through
# COMMAND, a prefix such as env, when given) and waits for its window; sets GAME_PID,
# GAME_WINDOW, GAME_OUT (its stdout) and the geometry GAME_X, GAME_Y, GAME_W, GAME_H, and
# GAME_TOP, the board view's top (the menu bar's height).
game_start()
{
	FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$E2E_FAKE_TIME e2e_start "$1" "${@:2}" "$E2E_BINARY"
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

# game_shot WINDOW FILE: a screenshot once the window's pixels have stopped changing.
game_shot()
{
	local window=$1 file=$2 previous=$E2E_OUT/previous-shot.png i
	e2e_shot "$window" "$previous"
	for ((i = 0; i < 50; i++)); do
		sleep 0.1
		e2e_shot "$window" "$file"
		if [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = 0 ]; then
			return 0
		fi
		cp "$file" "$previous"
	done
	e2e_fail "$(basename "$file"): the window kept changing"
}

# game_looks FILE WIDTH HEIGHT [LEFT TOP]: the cells of a screenshot, one line a row:
# '#' covered, 'F' flagged, 'o' uncovered, '?' anything else. LEFT and TOP are the board
# view's origin in the screenshot (default 0 and GAME_TOP).
game_looks()
{
	convert "$1" -depth 8 ppm:- | "$GAME_LOOKS" "$2" "$3" "${4:-0}" "${5:-$GAME_TOP}"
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

# game_custom_board WIDTH HEIGHT MINES: fills the open "Custom Board" dialog (a click in
# each field, Ctrl+A, typing) and answers "Okay"; returns once the dialog is gone.
game_custom_board()
{
	local field y text dialog
	e2e_wait_window "Custom Board" "$GAME_PID"
	dialog=$E2E_WINDOW
	for field in "20 $1" "50 $2" "80 $3"; do
		read -r y text <<<"$field"
		xdotool mousemove --window "$dialog" 150 "$y" click 1
		xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "$text"
	done
	xdotool mousemove --window "$dialog" 145 117 click 1
	e2e_wait_gone "Custom Board"
}

# game_scores_hex: the settings file as hex bytes, "01 e7 03 ...".
game_scores_hex()
{
	od -An -tx1 -v "$GAME_SCORES" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# Shared helpers of the end-to-end tests: a private Xvfb, windows found by title,
# screenshots and their pixels, presses and close requests.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script
#
# A test script sources this and is run as: test_NAME.sh FIELDWARDEN_BINARY BUILD_DIR
# It ends with e2e_pass; every failure prints one "FAIL: NAME: why" line and exits 1.
# Missing X tools fail in CI (CI=true); elsewhere the script says so and exits 77.
# What the programs write stays in <build>/test-output/e2e/NAME for a look afterwards;
# sockets and runtime folders live in a short temporary folder that goes at exit.

set -Euo pipefail

E2E_NAME=$(basename "$0" .sh)
E2E_BINARY=${1:-}
E2E_BUILD=${2:-}
E2E_XVFB_PID=
E2E_OPENBOX_PID=
E2E_PIDS=()
E2E_RUN=
# The standard error file of each program e2e_start started, by its process id.
declare -A E2E_ERR_OF=()
# The start time of each program e2e_track took, by its process id (e2e_running).
declare -A E2E_STARTED_AT=()

e2e_fail()
{
	echo "FAIL: $E2E_NAME: $*" >&2
	if [ -n "${E2E_OUT:-}" ]; then
		e2e_print_reports >&2
		echo "      (output kept in $E2E_OUT)" >&2
	fi
	exit 1
}

# What a sanitizer build says on standard error: ASan, LSan and TSan reports and their
# own complaints start with ==PID== or a TSan banner; UBSan's with "runtime error:".
E2E_REPORT='^==[0-9]+==|^WARNING: ThreadSanitizer|^SUMMARY: [A-Za-z]+Sanitizer|runtime error:'

# e2e_print_reports: every sanitizer report in the programs' standard error, in full.
e2e_print_reports()
{
	local file
	for file in "$E2E_OUT"/*.err; do
		[ -e "$file" ] || continue
		if grep -Eq -- "$E2E_REPORT" "$file"; then
			echo "--- $(basename "$file") ---"
			cat "$file"
		fi
	done
}

e2e_pass()
{
	local file reports=""
	for file in "$E2E_OUT"/*.err; do
		if [ -e "$file" ] && grep -Eq -- "$E2E_REPORT" "$file"; then
			reports="$reports $(basename "$file")"
		fi
	done
	[ -z "$reports" ] || e2e_fail "sanitizer reports in:$reports"
	echo "PASS: $E2E_NAME"
	exit 0
}

e2e_log()
{
	echo "  $E2E_NAME: $*"
}

# e2e_wait_until [--every INTERVAL] SECONDS COMMAND [ARG...]: runs COMMAND until it succeeds,
# INTERVAL seconds apart (0.05 unless told), SECONDS / INTERVAL times at most. With --times N
# instead of SECONDS, N times with no pause between: for a COMMAND that takes its own time.
# Returns 1 when COMMAND never succeeded, for the caller's own message:
#     e2e_wait_until 5 COMMAND || e2e_fail "why"
# COMMAND runs in this shell: what it sets is there for that message.
e2e_wait_until()
{
	local every=0.05 tries i
	if [ "$1" = --every ]; then
		every=$2
		shift 2
	fi
	if [ "$1" = --times ]; then
		every=0
		tries=$2
		shift 2
	else
		tries=$(awk -v s="$1" -v e="$every" 'BEGIN { printf "%d", s / e + 0.5 }')
		shift
	fi
	for ((i = 0; i < tries; i++)); do
		"$@" && return 0
		[ "$every" = 0 ] || sleep "$every"
	done
	return 1
}

# e2e_not COMMAND [ARG...]: succeeds where COMMAND fails, for e2e_wait_until.
e2e_not()
{
	! "$@"
}

# e2e_running PID: a program of the script's of that id runs (a zombie has ended). Once an
# ended program is reaped, its id may soon be another program's (ids wrap at pid_max, 32768
# here, within minutes while tests run side by side): a program e2e_track took is known by its
# start time as well, which also holds for one that is not the script's own child (kwin under
# dbus-run-session) and for one whose parent has gone; any other id counts only as the
# script's own child.
e2e_running()
{
	local stat fields
	stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
	# After "PID (NAME) ": the state, the parent's id, ... the start time 20th.
	read -r -a fields <<<"${stat##*) }"
	[ "${fields[0]:-Z}" != Z ] || return 1
	if [ -n "${E2E_STARTED_AT[$1]:-}" ]; then
		[ "${fields[19]:-}" = "${E2E_STARTED_AT[$1]}" ]
	else
		[ "${fields[1]:-}" = "$$" ]
	fi
}

# e2e_all_ended: none of the programs the script started runs any more.
e2e_all_ended()
{
	local pid
	for pid in "${E2E_PIDS[@]}"; do
		e2e_running "$pid" && return 1
	done
	return 0
}

trap 'e2e_fail "command failed (status $?) at line $LINENO: $BASH_COMMAND"' ERR

if [ -z "$E2E_BUILD" ] || ! [ -d "$E2E_BUILD" ]; then
	e2e_fail "usage: $0 FIELDWARDEN_BINARY BUILD_DIR"
fi
E2E_BUILD=$(cd "$E2E_BUILD" && pwd)
# The helpers that tests/e2e/CMakeLists.txt builds; a script names those it uses to
# e2e_require_built.
E2E_HELPERS=$E2E_BUILD/tests/e2e
E2E_PROBE=$E2E_HELPERS/fw_probe
E2E_WM_CLOSE=$E2E_HELPERS/fw_wm_close
E2E_WM_ICON=$E2E_HELPERS/fw_wm_icon
E2E_FAKE_TIME=$E2E_HELPERS/libfw_fake_time.so
E2E_CONTROLS_DEMO=$E2E_HELPERS/fw_controls_demo
E2E_XINPUT=$E2E_HELPERS/fw_xinput
E2E_SOAK=$E2E_HELPERS/fw_soak
E2E_BOARD_WATCH=$E2E_HELPERS/fw_board_watch
E2E_COVER=$E2E_HELPERS/fw_cover
E2E_PANEL=$E2E_HELPERS/fw_panel
E2E_CLIP_OWNER=$E2E_HELPERS/fw_clip_owner
E2E_FIND_IMAGE=$E2E_HELPERS/fw_find_image
E2E_GAME_PLAN=$E2E_HELPERS/fw_game_plan
E2E_CELL_LOOKS=$E2E_HELPERS/fw_cell_looks
E2E_DISK_FAULTS=$E2E_HELPERS/libfw_disk_faults.so
E2E_COLORMAP=$E2E_HELPERS/fw_colormap
E2E_OUT=$E2E_BUILD/test-output/e2e/$E2E_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
# No test reads or writes the user's own settings or caches (the font look-up's, libX11's
# compose table, Mesa's shaders).
export XDG_CONFIG_HOME=$E2E_OUT/config
export XDG_CACHE_HOME=$E2E_OUT/cache

# The settings file of a first run: format 1, then 999 s for each of the three levels as
# 4 bytes, least significant first.
E2E_SCORES_DEFAULT="01 e7 03 00 00 e7 03 00 00 e7 03 00 00"

# e2e_cleanup: at exit, however the script ends: the programs it started, the X server,
# then the runtime folder (once nothing in it is still in use).
e2e_cleanup()
{
	local pid
	# Only the script's own children that still run (e2e_running): an id bash has reaped may
	# be another test's program by now.
	for pid in "${E2E_PIDS[@]}"; do
		! e2e_running "$pid" || kill "$pid" 2>/dev/null || true
	done
	# A program may hold up its quit (a press on the board does): 5 s, then SIGKILL.
	if ! e2e_wait_until 5 e2e_all_ended; then
		for pid in "${E2E_PIDS[@]}"; do
			! e2e_running "$pid" || kill -KILL "$pid" 2>/dev/null || true
		done
	fi
	for pid in "${E2E_PIDS[@]}"; do
		wait "$pid" 2>/dev/null || true
	done
	if [ -n "$E2E_XVFB_PID" ] && e2e_running "$E2E_XVFB_PID"; then
		kill "$E2E_XVFB_PID" 2>/dev/null || true
		wait "$E2E_XVFB_PID" 2>/dev/null || true
	fi
	[ -z "$E2E_RUN" ] || rm -rf "$E2E_RUN"
}
trap e2e_cleanup EXIT
# A signal (ctest's timeout, Ctrl+C) ends the script through its exit, and so the clean-up.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The runtime folder: a socket's path holds 107 bytes at most, which a build folder's path may
# take alone. TMPDIR where its own path is short, /tmp otherwise.
E2E_TMP=${TMPDIR:-/tmp}
((${#E2E_TMP} <= 40)) && [ -d "$E2E_TMP" ] && [ -w "$E2E_TMP" ] || E2E_TMP=/tmp
E2E_RUN=$(mktemp -d "$E2E_TMP/fw-e2e.XXXXXX") || e2e_fail "mktemp -d in $E2E_TMP failed"
# The programs' own runtime folder (sockets, locks), private as a session's is.
export XDG_RUNTIME_DIR=$E2E_RUN/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Their temporary files too, which some leave behind (lintian its database of ELF facts):
# a folder open to all as /tmp is, reachable by the other user a test may run a program as.
chmod 711 "$E2E_RUN"
mkdir -m 1777 "$E2E_RUN/tmp"
export TMPDIR=$E2E_RUN/tmp

# e2e_require TOOL...: programs the test needs; missing ones fail in CI and skip the test
# elsewhere.
e2e_require()
{
	local missing="" tool
	for tool in "$@"; do
		command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
	done
	[ -z "$missing" ] && return 0
	[ "${CI:-}" = true ] && e2e_fail "missing in CI:$missing (scripts/install-deps installs them)"
	echo "SKIP: $E2E_NAME: missing:$missing (scripts/install-deps installs them)"
	exit 77
}

# e2e_require_built HELPER...: helpers built with the tests (the E2E_* paths above); one
# missing fails, tool or not: the build makes them all.
e2e_require_built()
{
	local file
	for file in "$@"; do
		if ! [ -f "$file" ] || ! [ -x "$file" ]; then
			e2e_fail "not built: $file"
		fi
	done
}

# e2e_require_tools: Xvfb, xdotool, ImageMagick and the helpers every X test uses.
e2e_require_tools()
{
	e2e_require Xvfb xdotool import convert compare
	e2e_require_built "$E2E_PROBE" "$E2E_WM_CLOSE" "$E2E_WM_ICON" "$E2E_FAKE_TIME"
}

# e2e_start_xvfb [WIDTHxHEIGHT]: a server of our own on a free display; sets DISPLAY.
e2e_start_xvfb()
{
	local size=${1:-1280x1024} file=$E2E_OUT/display
	: >"$file"
	# -noreset: the server would reset whenever its last client leaves.
	Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$file" \
		>"$E2E_OUT/xvfb.log" 2>&1 &
	E2E_XVFB_PID=$!
	e2e_wait_until 10 e2e_xvfb_ready "$file" || e2e_fail "Xvfb gave no display within 10 s"
	DISPLAY=":$(head -1 "$file")"
	export DISPLAY
	export SDL_VIDEODRIVER=x11
	# No session bus here: without this, every start forks dbus-launch to make one.
	export DBUS_SESSION_BUS_ADDRESS=disabled:
	unset FIELDWARDEN_BACKEND FIELDWARDEN_SCALE GDK_SCALE
}

# e2e_xvfb_ready FILE: Xvfb has written its display number to FILE; fails the test once it
# has ended.
e2e_xvfb_ready()
{
	grep -q '^[0-9][0-9]*$' "$1" 2>/dev/null && return 0
	kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_OUT/xvfb.log")"
	return 1
}

# e2e_stop_xvfb: ends the X server of e2e_start_xvfb (its clients lose their display).
e2e_stop_xvfb()
{
	kill "$E2E_XVFB_PID"
	wait "$E2E_XVFB_PID" 2>/dev/null || true
	E2E_XVFB_PID=
}

# e2e_start_openbox [LOG]: a window manager on the server, once it has taken over (within
# 10 s); its output in $E2E_OUT/LOG.out (default openbox); sets E2E_OPENBOX_PID.
e2e_start_openbox()
{
	local log=$E2E_OUT/${1:-openbox}.out
	e2e_require openbox xprop
	openbox --sm-disable >"$log" 2>&1 &
	E2E_OPENBOX_PID=$!
	E2E_PIDS+=("$E2E_OPENBOX_PID")
	e2e_wait_until 10 e2e_wm_ready || e2e_fail "openbox did not start: $(cat "$log")"
}

# e2e_wm_ready: a window manager has taken over the screen.
e2e_wm_ready()
{
	xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# e2e_start NAME COMMAND...: runs COMMAND in the background with its output in
# $E2E_OUT/NAME.out and NAME.err; sets E2E_PID.
e2e_start()
{
	local name=$1
	shift
	"$@" >"$E2E_OUT/$name.out" 2>"$E2E_OUT/$name.err" &
	e2e_track "$name" $!
}

# e2e_track NAME PID: a program the script started itself, with its output in
# $E2E_OUT/NAME.out and NAME.err: ended at exit, like those of e2e_start; sets E2E_PID.
e2e_track()
{
	E2E_PID=$2
	E2E_PIDS+=("$2")
	E2E_ERR_OF[$2]=$E2E_OUT/$1.err
	local stat fields
	if stat=$(cat "/proc/$2/stat" 2>/dev/null); then
		read -r -a fields <<<"${stat##*) }"
		E2E_STARTED_AT[$2]=${fields[19]:-}
	fi
}

# e2e_child_of PID NAME: sets CHILD to the process id of PID's child NAME.
e2e_child_of()
{
	CHILD=$(awk -v parent="$1" -v name="($2)" '$4 == parent && $2 == name { print $1 }' \
		/proc/[0-9]*/stat 2>/dev/null | head -1)
	[ -n "$CHILD" ]
}

# e2e_wait_window TITLE PID [SECONDS]: sets E2E_WINDOW to the id of the mapped window with
# exactly that title; fails when PID ends first or time runs out.
e2e_wait_window()
{
	e2e_wait_until "${3:-10}" e2e_window_shown "$1" "$2" || e2e_fail "no window \"$1\" within ${3:-10} s"
}

# e2e_window_shown TITLE PID: sets E2E_WINDOW to a mapped window with exactly that title, if
# there is one; fails the test once PID has ended.
e2e_window_shown()
{
	local id
	id=$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -1) || true
	if [ -n "$id" ]; then
		E2E_WINDOW=$id
		return 0
	fi
	e2e_running "$2" || e2e_fail "the program ended before showing \"$1\""
	return 1
}

# e2e_title_shown TITLE: a mapped window has exactly that title.
e2e_title_shown()
{
	xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# e2e_wait_gone TITLE [SECONDS]: until no mapped window has exactly that title.
e2e_wait_gone()
{
	e2e_wait_until "${2:-5}" e2e_not e2e_title_shown "$1" || e2e_fail "\"$1\" stayed open"
}

# e2e_geometry WINDOW: prints "X Y WIDTH HEIGHT".
e2e_geometry()
{
	xdotool getwindowgeometry --shell "$1" | awk -F= '
		$1 == "X" { x = $2 } $1 == "Y" { y = $2 }
		$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
		END { print x, y, w, h }'
}

# e2e_where WINDOW: prints "X Y WIDTH HEIGHT" of the window's content on the screen, as
# xwininfo has it (under a window manager, xdotool and wmctrl may count a frame's offset twice).
e2e_where()
{
	xwininfo -id "$1" | awk -F: '
		/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
		/^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
		END { print x + 0, y + 0, w + 0, h + 0 }'
}

# e2e_shot WINDOW FILE: the window's pixels at 8 bits a channel.
e2e_shot()
{
	import -window "$1" -depth 8 "png:$2"
}

# e2e_shot_screen FILE: the whole screen, as the player sees it. An open menu is a window of
# its own above the main window: a shot of the main window alone has no menu in it.
e2e_shot_screen()
{
	import -window root -depth 8 "png:$1"
}

# e2e_wait_screen_pixel X Y #RRGGBB [SECONDS]: e2e_wait_pixel in screen coordinates; the last
# screenshot stays in $E2E_OUT/wait-screen.png.
e2e_wait_screen_pixel()
{
	E2E_GOT=""
	e2e_wait_until --every 0.1 "${4:-5}" e2e_shows_pixel root "$E2E_OUT/wait-screen.png" "$1" "$2" "$3" ||
		e2e_fail "screen pixel ($1,$2) stayed $E2E_GOT, expected $3"
}

# e2e_shows_pixel WINDOW FILE X Y #RRGGBB: a screenshot of WINDOW (root: the screen) into FILE
# has that colour there; sets E2E_GOT to the colour it has.
e2e_shows_pixel()
{
	e2e_shot "$1" "$2" 2>/dev/null || return 1
	E2E_GOT=$(e2e_pixel "$2" "$3" "$4")
	[ "${E2E_GOT^^}" = "${5^^}" ]
}

# e2e_pixel FILE X Y: prints the pixel as #RRGGBB.
e2e_pixel()
{
	{ convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1; } || true
}

# e2e_check_pixels FILE "X Y #RRGGBB"...: every listed pixel has its colour.
e2e_check_pixels()
{
	local file=$1 line x y want got bad=""
	shift
	for line in "$@"; do
		read -r x y want <<<"$line"
		got=$(e2e_pixel "$file" "$x" "$y")
		if [ "${got^^}" != "${want^^}" ]; then
			bad="$bad ($x,$y) is $got, not $want;"
		fi
	done
	[ -z "$bad" ] || e2e_fail "$(basename "$file"):$bad"
}

# e2e_wait_pixel WINDOW X Y #RRGGBB [SECONDS]: until a screenshot shows that colour there;
# the last screenshot stays in $E2E_OUT/wait.png.
e2e_wait_pixel()
{
	E2E_GOT=""
	e2e_wait_until --every 0.1 "${5:-5}" e2e_shows_pixel "$1" "$E2E_OUT/wait.png" "$2" "$3" "$4" ||
		e2e_fail "pixel ($2,$3) stayed $E2E_GOT, expected $4"
}

# e2e_wait_line FILE REGEX [SECONDS]: until a line of FILE matches (grep -E).
e2e_wait_line()
{
	e2e_wait_until "${3:-5}" e2e_has_lines "$1" "$2" 1 ||
		e2e_fail "no line /$2/ in $(basename "$1") within ${3:-5} s; it holds: $(tr '\n' '|' <"$1")"
}

# e2e_has_lines FILE REGEX COUNT: at least COUNT lines of FILE match (grep -E).
e2e_has_lines()
{
	[ "$(e2e_count_lines "$1" "$2")" -ge "$3" ]
}

# e2e_count_lines FILE REGEX: how many lines match (0 for a file not there yet).
e2e_count_lines()
{
	grep -Ec -- "$2" "$1" 2>/dev/null || true
}

# e2e_close WINDOW: WM_DELETE_WINDOW, as a window manager's close box sends it. (xdotool
# windowclose destroys the X window instead, which kills an SDL program.)
e2e_close()
{
	"$E2E_WM_CLOSE" "$1" || e2e_fail "could not send WM_DELETE_WINDOW to $1"
}

# e2e_wait_exit PID [SECONDS]: waits for the program to end; sets E2E_STATUS.
e2e_wait_exit()
{
	local pid=$1 status=0 i
	e2e_wait_until "${2:-5}" e2e_not e2e_running "$pid" || e2e_fail "the program did not end within ${2:-5} s"
	wait "$pid" || status=$?
	E2E_STATUS=$status
	# Gone from the list that the clean-up ends: its id may soon be another process's.
	for i in "${!E2E_PIDS[@]}"; do
		[ "${E2E_PIDS[i]}" != "$pid" ] || unset 'E2E_PIDS[i]'
	done
}

# e2e_stop PID [SECONDS]: SIGTERM to a program the script started, which must end within
# SECONDS (5 unless told); sets E2E_STATUS.
e2e_stop()
{
	! e2e_running "$1" || kill "$1" 2>/dev/null || true
	e2e_wait_exit "$1" "${2:-5}"
}

# e2e_expect_exit PID STATUS WHAT [SECONDS]: waits for the program to end (5 s unless told)
# and fails unless it ended with STATUS. WHAT says how it was ended ("Ctrl+Q ended the game");
# the message quotes the end of the program's standard error where e2e_start kept it.
e2e_expect_exit()
{
	local pid=$1 want=$2 what=$3 err
	e2e_wait_exit "$pid" "${4:-5}"
	[ "$E2E_STATUS" = "$want" ] && return 0
	err=${E2E_ERR_OF[$pid]:-}
	if [ -n "$err" ] && [ -s "$err" ]; then
		e2e_fail "$what with status $E2E_STATUS, not $want; $(basename "$err") ends: $(tail -n 5 "$err" | tr '\n' '|')"
	fi
	e2e_fail "$what with status $E2E_STATUS, not $want"
}

# e2e_same_image A B DIFF: fails unless A and B are equal pixel for pixel.
e2e_same_image()
{
	local differ
	differ=$(compare -metric AE "$1" "$2" "$3" 2>&1 >/dev/null) || true
	[ "$differ" = 0 ] || e2e_fail "$(basename "$1") and $(basename "$2") differ in $differ pixels (see $(basename "$3"))"
}

# e2e_same_pixels A B: the images are equal pixel for pixel (a test, not a check).
e2e_same_pixels()
{
	[ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# e2e_hex FILE: the file's bytes in hex, "01 e7 03 ...".
e2e_hex()
{
	od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# e2e_write_hex FILE HEX: writes the bytes given as "01 e7 03 ..." to FILE.
e2e_write_hex()
{
	local byte
	for byte in $2; do
		printf '%b' "\\x$byte"
	done >"$1"
}

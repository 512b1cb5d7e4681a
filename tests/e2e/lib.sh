# Shared helpers of the end-to-end tests: a private Xvfb, windows found by title,
# screenshots and their pixels, presses and close requests.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script
#
# A test script sources this and is run as: test_NAME.sh FIELDWARDEN_BINARY BUILD_DIR
# It ends with e2e_pass; every failure prints one "FAIL: NAME: why" line and exits 1.
# Missing X tools fail in CI (CI=true); elsewhere the script says so and exits 77.

set -Euo pipefail

E2E_NAME=$(basename "$0" .sh)
E2E_BINARY=${1:-}
E2E_BUILD=${2:-}
E2E_XVFB_PID=
E2E_OPENBOX_PID=
E2E_PIDS=()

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

trap 'e2e_fail "command failed (status $?) at line $LINENO: $BASH_COMMAND"' ERR

if [ -z "$E2E_BUILD" ] || ! [ -d "$E2E_BUILD" ]; then
	e2e_fail "usage: $0 FIELDWARDEN_BINARY BUILD_DIR"
fi
E2E_BUILD=$(cd "$E2E_BUILD" && pwd)
E2E_HELPERS=$E2E_BUILD/tests/e2e
E2E_PROBE=$E2E_HELPERS/fw_probe
E2E_WM_CLOSE=$E2E_HELPERS/fw_wm_close
E2E_WM_ICON=$E2E_HELPERS/fw_wm_icon
E2E_FAKE_TIME=$E2E_HELPERS/libfw_fake_time.so
E2E_OUT=$E2E_BUILD/test-output/e2e/$E2E_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
# No test reads or writes the user's own settings.
export XDG_CONFIG_HOME=$E2E_OUT/config

e2e_cleanup()
{
	local pid
	for pid in "${E2E_PIDS[@]}"; do
		kill "$pid" 2>/dev/null || true
	done
	if [ -n "$E2E_XVFB_PID" ]; then
		kill "$E2E_XVFB_PID" 2>/dev/null || true
		wait "$E2E_XVFB_PID" 2>/dev/null || true
	fi
}
trap e2e_cleanup EXIT

# e2e_require_tools: Xvfb, xdotool, ImageMagick and the helpers built with the tests.
e2e_require_tools()
{
	local missing="" tool
	for tool in Xvfb xdotool import convert compare; do
		command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
	done
	if [ -n "$missing" ]; then
		if [ "${CI:-}" = true ]; then
			e2e_fail "missing in CI:$missing (scripts/install-deps installs them)"
		fi
		echo "SKIP: $E2E_NAME: missing:$missing (scripts/install-deps installs them)"
		exit 77
	fi
	for tool in "$E2E_PROBE" "$E2E_WM_CLOSE" "$E2E_WM_ICON" "$E2E_FAKE_TIME"; do
		[ -e "$tool" ] || e2e_fail "not built: $tool"
	done
}

# e2e_start_xvfb [WIDTHxHEIGHT]: a server of our own on a free display; sets DISPLAY.
e2e_start_xvfb()
{
	local size=${1:-1280x1024} file=$E2E_OUT/display i
	: >"$file"
	# -noreset: the server would reset whenever its last client leaves.
	Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$file" \
		>"$E2E_OUT/xvfb.log" 2>&1 &
	E2E_XVFB_PID=$!
	for ((i = 0; i < 200; i++)); do
		if grep -q '^[0-9][0-9]*$' "$file" 2>/dev/null; then
			DISPLAY=":$(head -1 "$file")"
			export DISPLAY
			export SDL_VIDEODRIVER=x11
			# No session bus here: without this, every start forks dbus-launch to make one.
			export DBUS_SESSION_BUS_ADDRESS=disabled:
			# A user's start keeps libX11's compiled compose table here, not in the home.
			export XDG_CACHE_HOME=$E2E_OUT/cache
			unset FIELDWARDEN_BACKEND FIELDWARDEN_SCALE GDK_SCALE
			return 0
		fi
		kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_OUT/xvfb.log")"
		sleep 0.05
	done
	e2e_fail "Xvfb gave no display within 10 s"
}

# e2e_require TOOL...: further programs the test needs; like the X tools, missing ones fail
# in CI and skip the test elsewhere.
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

# e2e_start_openbox [LOG]: a window manager on the server, once it has taken over (within
# 10 s); its output in $E2E_OUT/LOG.out (default openbox); sets E2E_OPENBOX_PID.
e2e_start_openbox()
{
	local i log=$E2E_OUT/${1:-openbox}.out
	e2e_require openbox
	openbox --sm-disable >"$log" 2>&1 &
	E2E_OPENBOX_PID=$!
	E2E_PIDS+=("$E2E_OPENBOX_PID")
	for ((i = 0; i < 200; i++)); do
		xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
		sleep 0.05
	done
	e2e_fail "openbox did not start: $(cat "$log")"
}

# e2e_start NAME COMMAND...: runs COMMAND in the background with its output in
# $E2E_OUT/NAME.out and NAME.err; sets E2E_PID.
e2e_start()
{
	local name=$1
	shift
	"$@" >"$E2E_OUT/$name.out" 2>"$E2E_OUT/$name.err" &
	E2E_PID=$!
	E2E_PIDS+=("$E2E_PID")
}

# e2e_running PID: the process exists and has not ended (a zombie has ended).
e2e_running()
{
	local state
	state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
	[ -n "$state" ] && [ "$state" != Z ]
}

# e2e_wait_window TITLE PID [SECONDS]: sets E2E_WINDOW to the id of the mapped window with
# exactly that title; fails when PID ends first or time runs out.
e2e_wait_window()
{
	local title=$1 pid=$2 tries=$((${3:-10} * 20)) id i
	for ((i = 0; i < tries; i++)); do
		id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1) || true
		if [ -n "$id" ]; then
			E2E_WINDOW=$id
			return 0
		fi
		e2e_running "$pid" || e2e_fail "the program ended before showing \"$title\""
		sleep 0.05
	done
	e2e_fail "no window \"$title\" within ${3:-10} s"
}

# e2e_wait_gone TITLE [SECONDS]: until no mapped window has exactly that title.
e2e_wait_gone()
{
	local tries=$((${2:-5} * 20)) i
	for ((i = 0; i < tries; i++)); do
		xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
		sleep 0.05
	done
	e2e_fail "\"$1\" stayed open"
}

# e2e_geometry WINDOW: prints "X Y WIDTH HEIGHT".
e2e_geometry()
{
	xdotool getwindowgeometry --shell "$1" | awk -F= '
		$1 == "X" { x = $2 } $1 == "Y" { y = $2 }
		$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
		END { print x, y, w, h }'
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

# e2e_wait_screen_pixel X Y #RRGGBB [SECONDS]: e2e_wait_pixel in screen coordinates.
e2e_wait_screen_pixel()
{
	local x=$1 y=$2 want=$3 tries=$((${4:-5} * 10)) got="" i file=$E2E_OUT/wait-screen.png
	for ((i = 0; i < tries; i++)); do
		if e2e_shot_screen "$file" 2>/dev/null; then
			got=$(e2e_pixel "$file" "$x" "$y")
			[ "${got^^}" = "${want^^}" ] && return 0
		fi
		sleep 0.1
	done
	e2e_fail "screen pixel ($x,$y) stayed $got, expected $want"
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
	local window=$1 x=$2 y=$3 want=$4 tries=$((${5:-5} * 10)) got="" i file=$E2E_OUT/wait.png
	for ((i = 0; i < tries; i++)); do
		if e2e_shot "$window" "$file" 2>/dev/null; then
			got=$(e2e_pixel "$file" "$x" "$y")
			[ "${got^^}" = "${want^^}" ] && return 0
		fi
		sleep 0.1
	done
	e2e_fail "pixel ($x,$y) stayed $got, expected $want"
}

# e2e_wait_line FILE REGEX [SECONDS]: until a line of FILE matches (grep -E).
e2e_wait_line()
{
	local file=$1 regex=$2 tries=$((${3:-5} * 20)) i
	for ((i = 0; i < tries; i++)); do
		grep -Eq -- "$regex" "$file" 2>/dev/null && return 0
		sleep 0.05
	done
	e2e_fail "no line /$regex/ in $(basename "$file") within ${3:-5} s; it holds: $(tr '\n' '|' <"$file")"
}

# e2e_count_lines FILE REGEX: how many lines match.
e2e_count_lines()
{
	grep -Ec -- "$2" "$1" || true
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
	local pid=$1 tries=$((${2:-5} * 20)) i status=0
	for ((i = 0; i < tries; i++)); do
		if ! e2e_running "$pid"; then
			wait "$pid" || status=$?
			E2E_STATUS=$status
			return 0
		fi
		sleep 0.05
	done
	e2e_fail "the program did not end within ${2:-5} s"
}

# e2e_same_image A B DIFF: fails unless A and B are equal pixel for pixel.
e2e_same_image()
{
	local differ
	differ=$(compare -metric AE "$1" "$2" "$3" 2>&1 >/dev/null) || true
	[ "$differ" = 0 ] || e2e_fail "$(basename "$1") and $(basename "$2") differ in $differ pixels (see $(basename "$3"))"
}

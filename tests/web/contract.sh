#!/usr/bin/env bash
# The platform's contract in the browser build from ctest: builds fw_web_contract (the platform
# and controls suites as WebAssembly, cmake/WebContract.cmake) in the web build's folder, then
# runs each case under Node in a process of its own, as ctest runs the native ones.
# Usage: contract.sh BUILD_DIR
# Outside CI a machine without emcc, Node, GoogleTest's sources or a configured web build says
# SKIP and exits 77; under CI=true each of those fails once `make test` builds the web version.
# FW_WEB_CONTRACT_JOBS: cases at once (default 4); FW_WEB_CONTRACT_FILTER: a GoogleTest filter.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
out=$1/test-output/web-contract
web=${FW_WEB_BUILD:-$source_dir/build-web}
jobs=${FW_WEB_CONTRACT_JOBS:-4}

source "$here/need.sh"
command -v emcc >/dev/null || need_add emcc
command -v node >/dev/null || need_add node
[ -f /usr/src/googletest/CMakeLists.txt ] || need_add "googletest's sources"
[ -f "$web/CMakeCache.txt" ] || need_add "the web build ($web: make web)"
# Required once `make test` builds the web version (it then installs all of the above).
need_met "the browser build's contract" '^test:.*\bweb\b'

# What cannot run in the browser build, by name (GoogleTest's negative filter).
# - The faces are looked up at their packaged paths only: no fontconfig in the browser.
excluded=ControlsFonts.TheFirstPackagedFolderWithLatinFacesIsTakenElseFontconfigIsAsked

rm -rf "$out"
mkdir -p "$out/cases"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
start=$EPOCHREALTIME
if ! cmake --build "$web" --target fw_web_contract -j "$jobs" >"$out/build.log" 2>&1; then
	tail -n 60 "$out/build.log" >&2
	echo "FAIL: fw_web_contract did not build ($out/build.log)" >&2
	exit 1
fi
built=$EPOCHREALTIME

# Node 20 runs Emscripten 3.1.6's output only without its own fetch.
node=(node --no-experimental-fetch "$web/fw_web_contract.js")
"${node[@]}" --gtest_list_tests --gtest_filter="${FW_WEB_CONTRACT_FILTER:-*}-$excluded" \
	>"$out/list.txt"
# "Suite." then "  Case  # GetParam() = ...", as GoogleTest lists them.
awk '/^[^ ]/ && /\.$/ { suite = $1 } /^  / { print suite $1 }' "$out/list.txt" >"$out/cases.txt"
total=$(wc -l <"$out/cases.txt")
if [ "$total" -eq 0 ]; then
	cat "$out/list.txt" >&2
	echo "FAIL: fw_web_contract lists no cases" >&2
	exit 1
fi

# One case: PASS only where GoogleTest says it ran and passed (a run that ends before it says
# so fails), SKIP where the case skipped itself. Node 20 itself dies by SIGSEGV now and then as
# the program ends, after GoogleTest has said PASSED (about one case in a thousand, with or
# without waiting for the workers to stop first); a fault in the program is a WebAssembly trap,
# which ends it with status 1. Where Node died by a signal the case runs once more, and says so.
run_once() {
	FIELDWARDEN_BACKEND=headless XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache" \
		timeout 120 "${node[@]}" --gtest_filter="$1" --gtest_color=no >"$2" 2>&1
}
run_case() {
	local name=$1 log status=0
	log=$out/cases/${name//\//_}.log
	run_once "$name" "$log" || status=$?
	if [ "$status" -gt 128 ] && [ "$status" -ne 137 ]; then
		mv "$log" "$log.died"
		echo "AGAIN $name (Node died by signal $((status - 128)): $log.died)"
		status=0
		run_once "$name" "$log" || status=$?
	fi
	if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 1 test\.' "$log"; then
		if grep -q '^\[  SKIPPED \]' "$log"; then
			echo "SKIP $name"
		else
			echo "PASS $name"
		fi
	else
		echo "FAIL $name"
	fi
}
export -f run_once run_case
export out
export node_command="${node[*]}"
# xargs runs bash afresh: the array goes over as a string of words without spaces.
xargs -P "$jobs" -I{} bash -c 'node=($node_command); run_case "$1"' _ {} <"$out/cases.txt" \
	>"$out/results.txt"
done=$EPOCHREALTIME

failed=$(grep -c '^FAIL' "$out/results.txt" || true)
skipped=$(grep -c '^SKIP' "$out/results.txt" || true)
passed=$(grep -c '^PASS' "$out/results.txt" || true)
again=$(grep -c '^AGAIN' "$out/results.txt" || true)
grep '^SKIP\|^AGAIN' "$out/results.txt" || true
while read -r _ name; do
	echo "---- $name"
	tail -n 40 "$out/cases/${name//\//_}.log"
done < <(grep '^FAIL' "$out/results.txt" || true)
awk -v p="$passed" -v s="$skipped" -v f="$failed" -v t="$total" -v j="$jobs" -v a="$start" -v r="$again" \
	-v b="$built" -v c="$done" 'BEGIN {
	printf "web contract: %d passed, %d skipped, %d failed of %d cases (%d run again after Node died); build %.1f s, run %.1f s (%d at once)\n",
		p, s, f, t, r, b - a, c - b, j }'
[ "$failed" -eq 0 ] && [ "$((passed + skipped))" -eq "$total" ]

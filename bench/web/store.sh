#!/bin/sh
# The best times in the browser's storage (IndexedDB through Emscripten's IDBFS), timed in
# headless Chromium: store.cpp with the game's own settings-file code, built with em++ into a
# temporary folder. Usage: bench/web/store.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ -std=c++20 -O2 -pthread -sPROXY_TO_PTHREAD \
	-sEXIT_RUNTIME=1 -lidbfs.js -I"$root/platform/support" -I"$root/scores" "$here/store.cpp" \
	"$root/scores/SettingsFile.cpp" "$root/platform/support/Files.cpp" -o "$out/store.js"
cd "$here"
node store.mjs "$out"

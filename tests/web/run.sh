#!/usr/bin/env bash
# The browser e2e (e2e.mjs) from ctest: builds what it compares with, then runs it.
# Usage: run.sh FW_WEB_REFERENCE BUILD_DIR
# Outside CI a machine without Chromium, node's packages or the web build says SKIP and exits
# 77; under CI=true each of those fails once `make test` installs what the e2e runs on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
reference=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$(cd "$2" && pwd)/test-output/web
# What `make web` builds: the page's files in build-web/page.
web=${FW_WEB_BUILD:-$source_dir/build-web/page}

source "$here/need.sh"
[ -x "${FW_CHROMIUM:-/usr/bin/chromium}" ] || need_add chromium
[ -d "$here/node_modules/puppeteer-core" ] || need_add "puppeteer-core (scripts/install-deps web-e2e)"
command -v emcc >/dev/null || need_add emcc
[ -f "$web/index.html" ] || need_add "the web build ($web: make web)"
# Required once `make test` installs what the browser e2e runs on (it then has all of the
# above).
need_met "the browser e2e" 'install-deps .*web-e2e'

rm -rf "$out"
mkdir -p "$out"
"$reference" "$out" > "$out/reference.log"
NODE_PATH=/usr/share/nodejs emcc -O1 "$source_dir/tests/e2e/game_plan.c" -o "$out/game_plan.js"
cd "$here"
node e2e.mjs "$web" "$reference" "$out" "$out/game_plan.js"

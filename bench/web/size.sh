#!/bin/sh
# What a player downloads: the browser build's wasm and JavaScript, each gzipped (-9), and
# their sum. Usage: bench/web/size.sh [WEB_BUILD_DIR]   (default build-web/page)
set -eu
dir=${1:-build-web/page}
total=0
for file in "$dir"/*.wasm "$dir"/*.js; do
	[ -f "$file" ] || continue
	raw=$(wc -c < "$file")
	gz=$(gzip -9c "$file" | wc -c)
	total=$((total + gz))
	printf '%-40s %9d bytes, gzipped %8d\n' "$(basename "$file")" "$raw" "$gz"
done
printf 'wasm + js gzipped: %d bytes (%d KB)\n' "$total" $((total / 1024))
# Also downloaded, outside that sum: the packed files (the faces).
for file in "$dir"/*.data; do
	[ -f "$file" ] || continue
	printf '%-40s %9d bytes, gzipped %8d (not in the sum)\n' "$(basename "$file")" \
		"$(wc -c < "$file")" "$(gzip -9c "$file" | wc -c)"
done

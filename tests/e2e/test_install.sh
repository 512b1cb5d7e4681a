#!/bin/bash
# Installs the build into a temporary prefix and checks every installed file: the binary, the
# desktop entry, the icons, the AppStream data and the man page, with their validators; then
# starts the installed game from its desktop entry under Xvfb and checks its window icon.
. "$(dirname "$0")/lib.sh"

e2e_require_tools
missing=""
for tool in cmake desktop-file-validate appstreamcli man identify xprop; do
	command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
	[ "${CI:-}" = true ] && e2e_fail "missing in CI:$missing (scripts/install-deps installs them)"
	echo "SKIP: $E2E_NAME: missing:$missing (scripts/install-deps installs them)"
	exit 77
fi

prefix=$E2E_OUT/prefix
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_OUT/install.log" 2>&1 ||
	e2e_fail "cmake --install failed: $(tail -3 "$E2E_OUT/install.log")"

appstream_id=io.github.fieldwarden.Fieldwarden
sizes="16 32 48 64 128 256"
expected="bin/fieldwarden
share/applications/fieldwarden.desktop
share/icons/hicolor/scalable/apps/fieldwarden.svg
share/man/man6/fieldwarden.6
share/metainfo/$appstream_id.metainfo.xml"
for size in $sizes; do
	expected="$expected
share/icons/hicolor/${size}x${size}/apps/fieldwarden.png"
done
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
expected=$(echo "$expected" | LC_ALL=C sort)
[ "$installed" = "$expected" ] ||
	e2e_fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$installed") || true)"
[ -x "$prefix/bin/fieldwarden" ] || e2e_fail "bin/fieldwarden is not executable"
e2e_log "installed files as expected"

desktop=$prefix/share/applications/fieldwarden.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || e2e_fail "desktop-file-validate: $out"
[ -z "$out" ] || e2e_fail "desktop-file-validate warns: $out"
grep -qx 'Categories=Game;LogicGame;' "$desktop" || e2e_fail "desktop entry lacks Categories"
grep -qx 'Exec=fieldwarden' "$desktop" || e2e_fail "desktop entry does not start fieldwarden"
grep -qx 'Icon=fieldwarden' "$desktop" || e2e_fail "desktop entry does not name the icon"

metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || e2e_fail "appstreamcli validate: $out"
grep -q '<launchable type="desktop-id">fieldwarden.desktop</launchable>' "$metainfo" ||
	e2e_fail "metainfo does not launch fieldwarden.desktop"
grep -q "<id>$appstream_id</id>" "$metainfo" || e2e_fail "metainfo id is not $appstream_id"
e2e_log "desktop entry and AppStream data validate"

man_page=$prefix/share/man/man6/fieldwarden.6
MANPAGER=cat MANWIDTH=80 man --warnings -l "$man_page" >"$E2E_OUT/man.txt" 2>"$E2E_OUT/man.err" ||
	e2e_fail "man -l failed: $(cat "$E2E_OUT/man.err")"
[ ! -s "$E2E_OUT/man.err" ] || e2e_fail "man --warnings: $(cat "$E2E_OUT/man.err")"
for text in 'FIELDWARDEN(6)' '--scale' '--help' '--version' 'FIELDWARDEN_SCALE'; do
	grep -qF -- "$text" "$E2E_OUT/man.txt" || e2e_fail "man page lacks \"$text\""
done
e2e_log "man page renders without warnings"

# Each PNG is square at its size; the corners lie outside the round face and are transparent,
# the centre is the face, opaque.
alpha()
{
	convert "$1" -format "%[fx:int(255*p{$2,$3}.a+0.5)]" info:
}
for size in $sizes; do
	png=$prefix/share/icons/hicolor/${size}x${size}/apps/fieldwarden.png
	geometry=$(identify -format '%m %wx%h' "$png") || e2e_fail "not an image: $png"
	[ "$geometry" = "PNG ${size}x${size}" ] || e2e_fail "$png is $geometry"
	last=$((size - 1))
	for corner in "0 0" "$last 0" "0 $last" "$last $last"; do
		# shellcheck disable=SC2086
		[ "$(alpha "$png" $corner)" = 0 ] || e2e_fail "$png: corner ($corner) is not transparent"
	done
	[ "$(alpha "$png" $((size / 2)) $((size / 2)))" = 255 ] ||
		e2e_fail "$png: the centre is not opaque"
done
svg=$prefix/share/icons/hicolor/scalable/apps/fieldwarden.svg
if ! grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || [ "$(tail -1 "$svg")" != '</svg>' ]; then
	e2e_fail "$svg is not a whole SVG"
fi
e2e_log "icons in every size"

# The installed program answers its command line without opening a window. A valid best-times
# file keeps the table's first-run message off standard output.
export FIELDWARDEN_BACKEND=headless SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=$E2E_OUT/config
mkdir -p "$XDG_CONFIG_HOME"
printf '\001\347\003\000\000\347\003\000\000\347\003\000\000' >"$XDG_CONFIG_HOME/FieldWardenScores"
version=$(timeout 10 "$prefix/bin/fieldwarden" --version) ||
	e2e_fail "fieldwarden --version failed (status $?)"
[[ "$version" =~ ^fieldwarden\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "--version printed: $version"
timeout 10 "$prefix/bin/fieldwarden" --help >"$E2E_OUT/help.txt" ||
	e2e_fail "fieldwarden --help failed (status $?)"
grep -q '^usage: fieldwarden' "$E2E_OUT/help.txt" || e2e_fail "--help printed no usage"
status=0
timeout 10 "$prefix/bin/fieldwarden" --no-such-option >"$E2E_OUT/bad.out" 2>"$E2E_OUT/bad.err" ||
	status=$?
[ "$status" = 2 ] || e2e_fail "an unknown option exits with $status, not 2"
if [ -s "$E2E_OUT/bad.out" ] || [ "$(wc -l <"$E2E_OUT/bad.err")" != 1 ]; then
	e2e_fail "an unknown option printed more than one usage line on stderr"
fi
e2e_log "installed binary answers --version, --help and a bad option"

# Started as the desktop starts it, the game shows its window with the 48 px icon: EWMH's
# _NET_WM_ICON is the width, the height, then one 0xAARRGGBB word a pixel.
e2e_start_xvfb 1280x1024
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$desktop")"
PATH=$prefix/bin:$PATH e2e_start game "${command[@]}"
GAME=$E2E_PID
e2e_wait_window Fieldwarden "$GAME"
want="48, 48, $(convert "$prefix/share/icons/hicolor/48x48/apps/fieldwarden.png" -depth 8 rgba:- |
	od -An -v -tu1 -w4 |
	awk '{ printf "%s%.0f", (NR > 1 ? ", " : ""), $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }')"
got=""
for ((i = 0; i < 100; i++)); do
	got=$(xprop -id "$E2E_WINDOW" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON |
		sed -n 's/^_NET_WM_ICON = //p') || true
	[ "$got" = "$want" ] && break
	sleep 0.05
done
[ "$got" = "$want" ] || e2e_fail "the window's icon is not the 48 px icon (got: ${got:0:60}...)"
e2e_close "$E2E_WINDOW"
e2e_wait_exit "$GAME"
[ "$E2E_STATUS" = 0 ] || e2e_fail "the game ended with status $E2E_STATUS"
e2e_log "the desktop entry starts the game, whose window carries the icon"

e2e_pass

#!/bin/bash
# Installs the build into a temporary prefix and checks every installed file: the binary, the
# desktop entry, the icons, the AppStream data, the man page and the licence, with their
# validators. Then builds the Debian package, has lintian check it and unpacks it into a
# temporary root: the game in /usr/games, the copyright file, the compressed man page and
# changelog, the hardened binary. Last, starts the installed game from its desktop entry
# under Xvfb and checks its window icon.
. "$(dirname "$0")/lib.sh"

e2e_require_tools
e2e_require cmake cpack desktop-file-validate appstreamcli man identify xprop lintian dpkg-deb \
	dpkg-parsechangelog readelf

prefix=$E2E_OUT/prefix
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_OUT/install.log" 2>&1 ||
	e2e_fail "cmake --install failed: $(tail -3 "$E2E_OUT/install.log")"

appstream_id=io.github.fieldwarden.Fieldwarden
sizes="16 32 48 64 128 256"
expected="bin/fieldwarden
share/applications/fieldwarden.desktop
share/doc/fieldwarden/changelog.gz
share/doc/fieldwarden/copyright
share/icons/hicolor/scalable/apps/fieldwarden.svg
share/man/man6/fieldwarden.6.gz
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

# check_man_page PAGE: compressed as Debian wants it, renders without a warning and tells the
# options, the scrolling keys and the files.
check_man_page()
{
	local page=$1 text
	gzip -t "$page" 2>/dev/null || e2e_fail "$page is not gzip-compressed"
	MANPAGER=cat MANWIDTH=80 man --warnings -l "$page" >"$E2E_OUT/man.txt" 2>"$E2E_OUT/man.err" ||
		e2e_fail "man -l $page failed: $(cat "$E2E_OUT/man.err")"
	[ ! -s "$E2E_OUT/man.err" ] || e2e_fail "man --warnings $page: $(cat "$E2E_OUT/man.err")"
	for text in 'FIELDWARDEN(6)' '--scale' '--help' '--version' 'FIELDWARDEN_SCALE' \
		'mouse wheel' 'Up, Down, Left, Right' 'Page Up, Page Down' 'Home, End' \
		'/.config/FieldWardenScores' 'DejaVuSans.ttf'; do
		grep -qF -- "$text" "$E2E_OUT/man.txt" || e2e_fail "man page $page lacks \"$text\""
	done
}
check_man_page "$prefix/share/man/man6/fieldwarden.6.gz"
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
e2e_write_hex "$XDG_CONFIG_HOME/FieldWardenScores" "$E2E_SCORES_DEFAULT"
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

# The Debian package, made from this build as `make package` makes it, but in the temporary
# folder that goes at exit, with the unpacked root.
work=$E2E_RUN/package
mkdir "$work"
cpack --config "$E2E_BUILD/CPackConfig.cmake" -B "$work/out" >"$E2E_OUT/cpack.log" 2>&1 ||
	e2e_fail "cpack failed: $(tail -5 "$E2E_OUT/cpack.log")"
debs=("$work"/out/fieldwarden_*.deb)
if [ "${#debs[@]}" != 1 ] || ! [ -f "${debs[0]}" ]; then
	e2e_fail "cpack made no one .deb: ${debs[*]}"
fi
deb=${debs[0]}
dpkg-deb -I "$deb" >"$E2E_OUT/dpkg-deb-I.txt"

# No error and no warning; the hardening tags are only infos, and none may show either.
status=0
lintian --display-info --fail-on error,warning "$deb" >"$E2E_OUT/lintian.txt" 2>"$E2E_OUT/lintian.err" ||
	status=$?
[ "$status" = 0 ] || e2e_fail "lintian (status $status): $(cat "$E2E_OUT/lintian.txt" "$E2E_OUT/lintian.err")"
if grep -E '^[EW]: |hardening-' "$E2E_OUT/lintian.txt"; then
	e2e_fail "lintian: $(cat "$E2E_OUT/lintian.txt")"
fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || e2e_fail "the package's section is not games"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
address='^[^<]+ <[^@>]+@[^>]+>$'
placeholder='[.@](invalid|example|test|localhost|example\.(com|org|net))>$'
if ! [[ "$maintainer" =~ $address ]] || [[ "$maintainer" =~ $placeholder ]]; then
	e2e_fail "the maintainer is no project address: $maintainer"
fi
e2e_log "lintian accepts the package: $(wc -l <"$E2E_OUT/lintian.txt") tags"

# Depends as dpkg-shlibdeps reads it from the binary, the font beside it; Recommends what SDL
# loads by name on Wayland.
depends=", $(dpkg-deb -f "$deb" Depends),"
recommends=", $(dpkg-deb -f "$deb" Recommends),"
for package in libc6 libstdc++6 fonts-dejavu-core; do
	[[ "$depends" == *", $package"[\ ,]* ]] || e2e_fail "Depends lacks $package: $depends"
done
for package in libwayland-client0 libwayland-cursor0 libxkbcommon0 libdecor-0-0 \
	libdecor-0-plugin-1-cairo libegl1; do
	[[ "$recommends" == *", $package,"* ]] || e2e_fail "Recommends lacks $package: $recommends"
done

root=$work/root
dpkg -x "$deb" "$root" || e2e_fail "dpkg -x failed"
program=$root/usr/games/fieldwarden
if ! [ -f "$program" ] || ! [ -x "$program" ]; then
	e2e_fail "the package has no executable /usr/games/fieldwarden"
fi
[ ! -e "$root/usr/bin" ] || e2e_fail "the package still has /usr/bin"
# lintian has no check for the stack protector.
symbols=$(readelf --dyn-syms -W "$program") || e2e_fail "readelf failed on $program"
grep -q ' __stack_chk_fail@' <<<"$symbols" ||
	e2e_fail "the packaged binary was built without the stack protector"

# The copyright file is DEP-5 and carries the project's own licence, word for word.
copyright=$root/usr/share/doc/fieldwarden/copyright
[ "$(head -1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
	e2e_fail "the copyright file is not machine-readable: $(head -1 "$copyright")"
grep -qx 'Files: \*' "$copyright" || e2e_fail "the copyright file covers no files"
grep -qx 'Copyright: [0-9]* The Fieldwarden developers' "$copyright" ||
	e2e_fail "the copyright file names no copyright of the Fieldwarden developers"
licence=$(cd "$(dirname "$0")/../.." && pwd)/LICENSE
# The paragraph of the Expat licence ends at the first empty line.
diff <(sed -n '/^Permission is hereby granted/,$p' "$licence") \
	<(sed -n '/^License: Expat$/,/^$/p' "$copyright" | sed '1d; /^$/d; s/^ //; s/^\.$//') \
	>"$E2E_OUT/licence.diff" ||
	e2e_fail "the copyright file's Expat text differs from LICENSE: $(head -20 "$E2E_OUT/licence.diff")"
# A game with SDL2 and SDL2_ttf linked in (no libSDL2 among its libraries) names them and
# carries their licence; one linked to the system's depends on their packages.
if readelf -d "$root/usr/games/fieldwarden" | grep -q 'NEEDED.*libSDL2'; then
	for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
		[[ "$depends" == *", $package"[\ ,]* ]] || e2e_fail "Depends lacks $package: $depends"
	done
else
	for files in 'SDL2/*' 'SDL2_ttf/*'; do
		awk -v head="Files: $files" '$0 == head { p = 1 } p && $0 == "" { exit } p' "$copyright" |
			grep -qx 'License: Zlib' ||
			e2e_fail "the copyright file names no Zlib licence for $files, linked into the game"
	done
	grep -qx 'License: Zlib' "$copyright" && grep -q '^ 3. This notice may not be removed' "$copyright" ||
		e2e_fail "the copyright file lacks the Zlib licence's text"
fi

changelog=$root/usr/share/doc/fieldwarden/changelog.gz
gzip -t "$changelog" 2>/dev/null || e2e_fail "changelog.gz is not gzip-compressed"
version=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version) ||
	e2e_fail "changelog.gz is no Debian changelog"
[ "$version" = "$(dpkg-deb -f "$deb" Version)" ] ||
	e2e_fail "changelog.gz's newest entry is $version, the package $(dpkg-deb -f "$deb" Version)"
check_man_page "$root/usr/share/man/man6/fieldwarden.6.gz"

# The packaged desktop entry's command is the program in /usr/games.
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$root/usr/share/applications/fieldwarden.desktop")"
[ "${command[*]}" = fieldwarden ] || e2e_fail "the package's desktop entry runs: ${command[*]}"
[ "$(PATH=$root/usr/games command -v "${command[0]}")" = "$program" ] ||
	e2e_fail "the desktop entry's command is not found in /usr/games"
version=$(PATH=$root/usr/games:$PATH timeout 10 "${command[@]}" --version) ||
	e2e_fail "the packaged game's --version failed (status $?)"
[ "$version" = "fieldwarden $(dpkg-deb -f "$deb" Version)" ] ||
	e2e_fail "the packaged game says \"$version\""
e2e_log "the unpacked package: game in /usr/games, copyright, changelog, man page, desktop entry"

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
# icon_is: the window's _NET_WM_ICON is want; sets got to what it is.
icon_is()
{
	got=$(xprop -id "$E2E_WINDOW" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON |
		sed -n 's/^_NET_WM_ICON = //p') || true
	[ "$got" = "$want" ]
}
got=""
e2e_wait_until 5 icon_is || e2e_fail "the window's icon is not the 48 px icon (got: ${got:0:60}...)"
e2e_close "$E2E_WINDOW"
e2e_expect_exit "$GAME" 0 "the close box ended the game"
e2e_log "the desktop entry starts the game, whose window carries the icon"

e2e_pass

#!/usr/bin/env bash
# The settings file of the real binary under the faults of a real system, each after a won
# Beginner game and Ctrl+Q: a folder locked by another process (also with SIGTERM during the
# wait), a rename the file system refuses, a failed sync of the temporary file, a read error
# at the start, a file of another kind, a hard link; two instances quitting at once, and
# kill -9 at random moments of the quit (through the temporary file and in place). Every time the file is a whole 13-byte version and
# keeps the other levels' times; help, version and usage errors never touch it, and fail
# when their output does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require_built "$E2E_DISK_FAULTS"
e2e_start_xvfb 1280x1024

# 999 (none yet), 85 and 700: a won Beginner game is a new best time.
OLD="01 e7 03 00 00 55 00 00 00 bc 02 00 00"

put_old()
{
	mkdir -p "$XDG_CONFIG_HOME"
	e2e_write_hex "$GAME_SCORES" "$OLD"
}

# whole_version FILE: 0 when FILE is the old file or one with a new Beginner time.
whole_version()
{
	local version b0 b1 b2 b3 rest
	[ "$(stat -c %s "$1")" = 13 ] || return 1
	read -r version b0 b1 b2 b3 rest <<<"$(e2e_hex "$1")"
	[ "$version" = 01 ] && (($((16#$b3$b2$b1$b0)) <= 999)) && [ "$rest" = "55 00 00 00 bc 02 00 00" ]
}

# expect_record WHAT [FILE]: a new Beginner time, the other levels' times kept.
expect_record()
{
	local file=${2:-$GAME_SCORES}
	if ! whole_version "$file" || [ "$(e2e_hex "$file")" = "$OLD" ]; then
		e2e_fail "$1: the file holds $(e2e_hex "$file")"
	fi
}


# Help, version and a usage error, with a valid and with an unparseable file: the file's
# bytes and time stay, nothing is set aside, and the output is theirs alone.
for content in valid junk; do
	rm -rf "$XDG_CONFIG_HOME"
	put_old
	[ "$content" = valid ] || printf 'not a scores file\n' >"$GAME_SCORES"
	before=$(e2e_hex "$GAME_SCORES")
	touch -d @1000000000 "$GAME_SCORES"
	for option in --version --help --bogus; do
		status=0
		"$E2E_BINARY" "$option" >"$E2E_OUT/option.out" 2>"$E2E_OUT/option.err" || status=$?
		[ "$(e2e_hex "$GAME_SCORES")" = "$before" ] || e2e_fail "$option changed the $content file"
		[ "$(stat -c %Y "$GAME_SCORES")" = 1000000000 ] || e2e_fail "$option wrote the $content file"
		[ "$(ls -A "$XDG_CONFIG_HOME")" = FieldWardenScores ] ||
			e2e_fail "$option left in the folder: $(ls -A "$XDG_CONFIG_HOME")"
		case $option in
		--version)
			if ! grep -Eqx 'fieldwarden [0-9]+\.[0-9]+\.[0-9]+' "$E2E_OUT/option.out" ||
				[ "$(wc -l <"$E2E_OUT/option.out")" != 1 ]; then
				e2e_fail "--version printed: $(cat "$E2E_OUT/option.out")"
			fi
			;;
		--help) grep -q '^usage: fieldwarden' "$E2E_OUT/option.out" || e2e_fail "--help printed no usage" ;;
		--bogus)
			if [ "$status" != 2 ] || [ -s "$E2E_OUT/option.out" ]; then
				e2e_fail "--bogus: status $status"
			fi
			;;
		esac
	done
done
e2e_log "--version, --help, --bogus: the file untouched (bytes, time), their own output only"

for how in full closed; do
	for option in --help --version; do
		status=0
		if [ "$how" = full ]; then
			"$E2E_BINARY" "$option" >/dev/full 2>"$E2E_OUT/option.err" || status=$?
		else
			"$E2E_BINARY" "$option" >&- 2>"$E2E_OUT/option.err" || status=$?
		fi
		[ "$status" = 1 ] || e2e_fail "$option with output $how: status $status"
		grep -q "can't write to standard output" "$E2E_OUT/option.err" ||
			e2e_fail "$option with output $how said: $(cat "$E2E_OUT/option.err")"
	done
done
e2e_log "--help and --version into /dev/full or a closed output: status 1, the reason on stderr"

# Another process holds the folder's lock for as long as it likes: the save waits a second,
# then goes on without it and says so.
rm -rf "$XDG_CONFIG_HOME"
put_old
# The holder is the sleep itself, with the folder open and locked: killing it lets go.
(
	exec 9<"$XDG_CONFIG_HOME" >/dev/null 2>&1
	flock 9
	exec sleep 600
) &
e2e_track holder $!
HOLDER=$E2E_PID
game_win_and_quit locked
expect_record "locked folder"
grep -q "locked by another process" "$GAME_OUT" || e2e_fail "the held lock went unsaid: $(cat "$GAME_OUT")"
# SIGTERM while the save waits for the lock ends the wait; the time is saved all the same.
put_old
game_start locked-term
game_win_beginner
game_key ctrl+q
e2e_wait_gone Fieldwarden
kill -s TERM "$GAME_PID" 2>/dev/null || true
e2e_expect_exit "$GAME_PID" 0 "SIGTERM during the lock's wait ended the game" 10
expect_record "locked folder, SIGTERM"
e2e_stop "$HOLDER"
e2e_log "locked folder: saved without the lock after the wait (also cut short by SIGTERM), said so"

# A rename refused (EPERM), a failed sync of the temporary file: written in place.
for fault in rename fsync-temporary; do
	rm -rf "$XDG_CONFIG_HOME"
	put_old
	inode=$(stat -c %i "$GAME_SCORES")
	game_win_and_quit "$fault" env LD_PRELOAD="$E2E_FAKE_TIME $E2E_DISK_FAULTS" FW_FAULT="$fault"
	expect_record "$fault"
	[ "$(stat -c %i "$GAME_SCORES")" = "$inode" ] || e2e_fail "$fault: not written in place"
	[ ! -s "$GAME_OUT" ] || e2e_fail "$fault: the game said $(cat "$GAME_OUT")"
	[ "$(ls -A "$XDG_CONFIG_HOME")" = FieldWardenScores ] ||
		e2e_fail "$fault: left in the folder: $(ls -A "$XDG_CONFIG_HOME")"
done
e2e_log "rename refused, the temporary file's sync failed: written in place, nothing said"

# A read error at the start: said as one, and the other levels' times stay.
rm -rf "$XDG_CONFIG_HOME"
put_old
game_win_and_quit read-error env LD_PRELOAD="$E2E_FAKE_TIME $E2E_DISK_FAULTS" FW_FAULT=read-once
[ "$(cat "$GAME_OUT")" = "Error reading scores file." ] || e2e_fail "read error: the game said $(cat "$GAME_OUT")"
expect_record "read error at the start"
e2e_log "read error at the start: \"Error reading scores file.\", 85 and 700 kept"

# A file of another kind is kept beside the new one.
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
printf '[scores]\nbeginner=12\n' >"$GAME_SCORES"
game_win_and_quit foreign
grep -qx "Unreadable scores file kept as \"$GAME_SCORES.unreadable\"" "$GAME_OUT" ||
	e2e_fail "the foreign file's new name went unsaid: $(cat "$GAME_OUT")"
[ "$(cat "$GAME_SCORES.unreadable")" = "$(printf '[scores]\nbeginner=12')" ] ||
	e2e_fail "the foreign file was not kept whole"
e2e_log "a file of another kind: kept as FieldWardenScores.unreadable, named in the message"

# A hard link: both names get the time.
rm -rf "$XDG_CONFIG_HOME" "$E2E_OUT/backup"
put_old
ln "$GAME_SCORES" "$E2E_OUT/backup"
game_win_and_quit hard-link
expect_record "hard link"
expect_record "hard link, the other name" "$E2E_OUT/backup"
e2e_log "a hard-linked file: both names hold the new time"

# Two instances that quit at once: neither's record is lost. Each wins Beginner; the first
# one's best-times window is closed before the second plays.
rm -rf "$XDG_CONFIG_HOME"
put_old
game_start first
FIRST=$GAME_PID
game_win_beginner
e2e_close "$E2E_WINDOW"
e2e_wait_gone "High Scores"
xdotool windowmove "$GAME_WINDOW" 700 200
game_start second
# Both main windows bear one title: the second's is found by its process.
second_window()
{
	GAME_WINDOW=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^Fieldwarden$' 2>/dev/null | head -1) || true
	[ -n "$GAME_WINDOW" ]
}
e2e_wait_until 5 second_window || e2e_fail "the second instance shows no window"
game_geometry
game_win_beginner
kill -s TERM "$FIRST" "$GAME_PID"
e2e_expect_exit "$FIRST" 0 "SIGTERM ended the first instance" 10
e2e_expect_exit "$GAME_PID" 0 "SIGTERM ended the second instance" 10
expect_record "two instances quitting at once"
e2e_log "two instances quitting at once: a whole file with the record, 85 and 700 kept"

# kill -9 at random moments of the quit, through the temporary file and (rename refused)
# in place: the file is always a whole old or new version.
for route in temporary in-place; do
	prefix=()
	[ "$route" = temporary ] || prefix=(env LD_PRELOAD="$E2E_FAKE_TIME $E2E_DISK_FAULTS" FW_FAULT=rename)
	for ((round = 1; round <= 8; round++)); do
		put_old
		game_start "killed-$route-$round" "${prefix[@]}"
		game_win_beginner
		# From just before the quit's keys reach the game to after its save.
		game_key ctrl+q &
		sleep "0.$(printf %03d $((RANDOM % 60)))"
		kill -s KILL "$GAME_PID" 2>/dev/null || true
		wait $! || true
		e2e_wait_exit "$GAME_PID" 10
		# A kill that lands while LeakSanitizer checks the exiting game cuts its check short,
		# and it says so; that line is the kill's doing, not a report.
		sed -i '/^==[0-9]*==Unable to get registers from thread/d' \
			"$E2E_OUT/killed-$route-$round.err"
		whole_version "$GAME_SCORES" ||
			e2e_fail "kill -9 ($route), round $round: the file holds $(e2e_hex "$GAME_SCORES")"
		echo "$route round $round: $(e2e_hex "$GAME_SCORES")" >>"$E2E_OUT/killed.log"
	done
done
put_old
game_win_and_quit after-kills
expect_record "after the kills"
[ "$(ls -A "$XDG_CONFIG_HOME")" = FieldWardenScores ] ||
	e2e_fail "after the kills, left in the folder: $(ls -A "$XDG_CONFIG_HOME")"
e2e_log "kill -9 at random moments, 8 rounds through the temporary file and 8 in place ($(grep -c ' 01 e7 03' "$E2E_OUT/killed.log") of 16 before the save): a whole file each time; the next save left one file"

e2e_pass

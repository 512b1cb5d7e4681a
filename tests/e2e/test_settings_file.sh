#!/usr/bin/env bash
# The settings file of the real binary under Xvfb: a first run whose standard output is a
# pipe without a reader still shows its window and saves at Ctrl+Q; a settings file that is
# a symbolic link (as dotfile managers make it) stays a link, and the file it leads to gets
# the new best time of a won game and keeps its mode and the other levels' times.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_start_xvfb 1280x1024

# Run 1: no settings file, so the load prints its first-run message before main runs, into
# a pipe whose reader has gone. The message is lost; the game is not. The save makes the
# missing settings folder, for its owner alone.
# shellcheck disable=SC2016  # Perl's own variables
FW_FAKE_TIME=$GAME_SEED LD_PRELOAD=$E2E_FAKE_TIME e2e_start closed perl -e '
	pipe(my $reader, my $writer) or die "pipe: $!";
	close $reader;
	open(STDOUT, ">&", $writer) or die "dup: $!";
	$SIG{PIPE} = "DEFAULT";
	exec @ARGV or die "exec: $!";' "$E2E_BINARY"
game_shown closed
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "with standard output closed Ctrl+Q ended the game"
[ "$(game_scores_hex)" = "$E2E_SCORES_DEFAULT" ] || e2e_fail "with standard output closed the file holds $(game_scores_hex)"
[ "$(stat -c %a "$XDG_CONFIG_HOME")" = 700 ] || e2e_fail "a new settings folder of mode $(stat -c %a "$XDG_CONFIG_HOME")"
e2e_log "standard output without a reader: window shown, status 0, defaults written in a 700 folder"

# Run 2: the settings file is a relative link to a file elsewhere, mode 0640, with an
# Intermediate time of 85 s.
rm -rf "$XDG_CONFIG_HOME" "$E2E_OUT/dotfiles"
mkdir -p "$XDG_CONFIG_HOME" "$E2E_OUT/dotfiles"
TARGET=$E2E_OUT/dotfiles/scores
e2e_write_hex "$TARGET" "01 e7 03 00 00 55 00 00 00 e7 03 00 00"
chmod 0640 "$TARGET"
ln -s ../dotfiles/scores "$GAME_SCORES"

game_start linked
[ "$(e2e_count_lines "$GAME_OUT" .)" = 0 ] || e2e_fail "the linked file was reported: $(cat "$GAME_OUT")"
game_win_beginner
game_key ctrl+q
e2e_expect_exit "$GAME_PID" 0 "Ctrl+Q ended the game"

[ -L "$GAME_SCORES" ] || e2e_fail "the settings file is no longer a link"
[ "$(readlink "$GAME_SCORES")" = ../dotfiles/scores ] ||
	e2e_fail "the link now leads to $(readlink "$GAME_SCORES")"
[ "$(stat -c %a "$TARGET")" = 640 ] || e2e_fail "the linked file's mode is now $(stat -c %a "$TARGET")"
[ "$(ls -A "$E2E_OUT/dotfiles")" = scores ] || e2e_fail "beside the linked file: $(ls -A "$E2E_OUT/dotfiles")"
[ "$(ls -A "$XDG_CONFIG_HOME")" = FieldWardenScores ] ||
	e2e_fail "in the settings folder: $(ls -A "$XDG_CONFIG_HOME")"
game_expect_best_time "the linked file" "$TARGET" "55 00 00 00 e7 03 00 00"
e2e_log "a linked settings file stays a link; its file holds Beginner $GAME_BEST s, mode 640"

e2e_pass

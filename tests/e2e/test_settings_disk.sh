#!/usr/bin/env bash
# The settings file of the real binary on a file system of its own (a small tmpfs, which only
# root may mount), each time after a won Beginner game and Ctrl+Q: a full disk and one
# without free inodes still take the new best time, written in place; a read-only file system
# and a read-only file keep the old file whole and say so; a read-only folder takes the time
# in place; a symbolic link stays one. Outside CI, where mount is refused, it says SKIP.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game.sh"

e2e_require_tools
e2e_require setpriv

DISK=$E2E_OUT/disk
mkdir -p "$DISK"
# A user other than root, whom modes bind.
OTHER=65534

# mount_disk OPTIONS: a fresh tmpfs at DISK with the settings folder in it, 999/85/700.
mount_disk()
{
	if mountpoint -q "$DISK"; then
		umount "$DISK"
	fi
	if ! mount -t tmpfs -o "$1" fw-e2e "$DISK" 2>"$E2E_OUT/mount.err"; then
		if [ "${CI:-}" = true ]; then
			e2e_fail "mount refused in CI: $(cat "$E2E_OUT/mount.err")"
		fi
		echo "SKIP: $E2E_NAME: mount refused: $(cat "$E2E_OUT/mount.err")"
		exit 77
	fi
	mkdir -p "$XDG_CONFIG_HOME"
	e2e_write_hex "$GAME_SCORES" "$OLD"
}
trap 'if mountpoint -q "$DISK"; then umount "$DISK" || umount -l "$DISK"; fi; e2e_cleanup' EXIT

export XDG_CONFIG_HOME=$DISK/config
GAME_SCORES=$XDG_CONFIG_HOME/FieldWardenScores
OLD="01 e7 03 00 00 55 00 00 00 bc 02 00 00"
mount_disk size=64k
e2e_start_xvfb 1280x1024

# expect_record WHAT [FILE]: a whole file with a new Beginner time, 85 and 700 kept.
expect_record()
{
	local file=${2:-$GAME_SCORES}
	[ "$(stat -c %s "$file")" = 13 ] || e2e_fail "$1: the file holds $(e2e_hex "$file")"
	game_expect_best_time "$1" "$file" "55 00 00 00 bc 02 00 00"
}


as_other()
{
	setpriv --reuid=$OTHER --regid=$OTHER --clear-groups "$@"
}

# A full disk: no room for a temporary file's page, but the file's own page takes the bytes.
dd if=/dev/zero of="$DISK/fill" bs=4k >/dev/null 2>&1 || true
[ "$(df --output=avail "$DISK" | tail -1 | tr -d ' ')" = 0 ] || e2e_fail "the disk is not full"
inode=$(stat -c %i "$GAME_SCORES")
game_win_and_quit full-disk
expect_record "full disk"
[ "$(stat -c %i "$GAME_SCORES")" = "$inode" ] || e2e_fail "full disk: not written in place"
[ ! -s "$GAME_OUT" ] || e2e_fail "full disk: the game said $(cat "$GAME_OUT")"
[ "$(ls -A "$XDG_CONFIG_HOME")" = FieldWardenScores ] || e2e_fail "full disk: left $(ls -A "$XDG_CONFIG_HOME")"
e2e_log "full disk: the new time written in place, nothing left beside it"

# No free inode: no temporary file can be made at all.
mount_disk size=1m,nr_inodes=16
for ((i = 0; i < 64; i++)); do
	: >"$DISK/inode-$i" 2>/dev/null || break
done
: >"$DISK/one-more" 2>/dev/null && e2e_fail "inodes are left"
game_win_and_quit no-inodes
expect_record "no inodes"
[ ! -s "$GAME_OUT" ] || e2e_fail "no inodes: the game said $(cat "$GAME_OUT")"
e2e_log "no free inodes: the new time written in place"

# A read-only file system: the old file stays whole; the save says it could not write.
mount_disk size=64k
mount -o remount,ro "$DISK"
game_win_and_quit read-only-disk
[ "$(e2e_hex "$GAME_SCORES")" = "$OLD" ] || e2e_fail "read-only disk: the file holds $(e2e_hex "$GAME_SCORES")"
grep -q "Can't write settings file" "$GAME_OUT" || e2e_fail "read-only disk: the game said $(cat "$GAME_OUT")"
e2e_log "read-only file system: the old file whole, \"Can't write\" said"

# A read-only folder (as another user, whom its mode binds): written in place.
mount_disk size=64k,mode=755
chown -R $OTHER:$OTHER "$XDG_CONFIG_HOME"
chmod 555 "$XDG_CONFIG_HOME"
game_win_and_quit read-only-folder as_other
expect_record "read-only folder"
e2e_log "read-only folder: the new time written in place"

# A read-only file: kept as it is, with its mode.
chmod 755 "$XDG_CONFIG_HOME"
e2e_write_hex "$GAME_SCORES" "$OLD"
chmod 444 "$GAME_SCORES"
game_win_and_quit read-only-file as_other
[ "$(e2e_hex "$GAME_SCORES")" = "$OLD" ] || e2e_fail "read-only file: the file holds $(e2e_hex "$GAME_SCORES")"
[ "$(stat -c %a "$GAME_SCORES")" = 444 ] || e2e_fail "read-only file: mode $(stat -c %a "$GAME_SCORES")"
grep -q "Can't write settings file" "$GAME_OUT" || e2e_fail "read-only file: the game said $(cat "$GAME_OUT")"
e2e_log "read-only file: kept as it was, mode 444, \"Can't write\" said"

# A symbolic link on that disk: it stays a link; its file takes the time.
mount_disk size=64k
mkdir -p "$DISK/dotfiles"
mv "$GAME_SCORES" "$DISK/dotfiles/scores"
ln -s ../dotfiles/scores "$GAME_SCORES"
game_win_and_quit symlink
[ -L "$GAME_SCORES" ] || e2e_fail "symlink: no longer a link"
expect_record "symlink" "$DISK/dotfiles/scores"
e2e_log "a symbolic link: stays a link, its file holds the new time"

e2e_pass

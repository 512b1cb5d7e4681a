# Sourced by contract.sh and run.sh: what a browser test needs, collected with need_add, then
# answered by need_met. Outside CI a missing piece says SKIP and exits 77; under CI=true it
# fails once the Makefile line matching the given pattern makes `make test` provide it all.
# shellcheck shell=bash
missing=""

# need_add WHAT: one missing piece, named as the message says it.
need_add()
{
	missing="$missing $1"
}

# need_met WHO MAKEFILE_PATTERN: returns where nothing is missing, else fails or skips.
need_met()
{
	[ -z "$missing" ] && return 0
	if [ "${CI:-}" = true ] && grep -q "$2" "$(dirname "${BASH_SOURCE[0]}")/../../Makefile"; then
		echo "FAIL: $1 needs:$missing" >&2
		exit 1
	fi
	echo "SKIP: $1 needs:$missing"
	exit 77
}

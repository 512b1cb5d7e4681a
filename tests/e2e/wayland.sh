# Helpers of the end-to-end tests of the game as a Wayland client (sourced after lib.sh): the
# environment that the sanitizer builds need there.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the sourcing script

# Under the sanitizers, the libraries that SDL opens and closes again for Wayland (OpenGL,
# Mesa, libdecor's plugin) stay loaded, so that a leak report names them, and the leaks of
# SDL's Wayland driver and the races inside Mesa are told apart (tests/*-wayland.supp).
WL_PRELOAD=$E2E_FAKE_TIME
WL_LSAN=${LSAN_OPTIONS:-}
WL_TSAN=${TSAN_OPTIONS:-}
[ -z "$WL_TSAN" ] || WL_TSAN="$WL_TSAN:suppressions=$(cd "$(dirname "$0")/.." && pwd)/tsan-wayland.supp"
if [ -n "${ASAN_OPTIONS:-}" ]; then
	cat "$(dirname "$0")/../lsan.supp" "$(dirname "$0")/../lsan-wayland.supp" >"$E2E_OUT/lsan.supp"
	WL_LSAN=${WL_LSAN:+$WL_LSAN:}suppressions=$E2E_OUT/lsan.supp
	for lib in libEGL.so.1 libGL.so.1 libEGL_mesa.so.0 dri/swrast_dri.so \
		libdecor/plugins-1/libdecor-cairo.so; do
		for dir in /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib; do
			[ -e "$dir/$lib" ] && WL_PRELOAD="$WL_PRELOAD:$dir/$lib" && break
		done
	done
fi

#!/usr/bin/env bash
# An X request the server refuses (SDL's wake-up to a window destroyed on the way out is one)
# is told on standard error and the program goes on, where Xlib's own answer ends it with
# status 1 before the game is done: x_error_probe (built beside the game) starts the platform
# as the game does and provokes one.
# Usage: x_error.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"
probe="$(dirname "$game")/x_error_probe"
[ -x "$probe" ] || { echo "no x_error_probe beside $game" >&2; exit 1; }

start_x
"$probe" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] && grep -qx "went on" "$work/out" && pass "the program outlives a refused X request" ||
    fail "the refused X request ended the program with status $status: $(cat "$work/err")"
grep -q "An X request failed and was passed over: BadWindow" "$work/err" &&
    pass "standard error tells of it" || fail "standard error: $(cat "$work/err")"
finish

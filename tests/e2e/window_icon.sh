#!/usr/bin/env bash
# The window's icon as the window manager reads it (_NET_WM_ICON): the committed 64-pixel icon,
# pixel for pixel; with the icon missing from a copy of the data folder the game still starts,
# its window has no icon, and standard error names the file.
# Usage: window_icon.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"
icon="$src/data/icons/ash-moors-64.png"

start_x
build_xshot

# start_and_read PROGRAM: starts it, reads its window's icon into `got`, closes the window.
start_and_read() {
    start_game "$1"
    wait_window
    got=$("$work/xshot" --icon "$wid" "$icon")
    "$work/xshot" --close "$wid"
    wait_exit 10
}

start_and_read "$game"
[ "$got" = "icon 64 64 0" ] && pass "the window's icon is the committed one: $got" ||
    fail "the window's icon: $got"
[ "$status" = 0 ] || fail "closing the window: status $status"

copy="$work/copy"
mkdir -p "$copy"
cp "$game" "$copy/"
cp -rL "$(dirname "$game")/data" "$copy/data"
rm "$copy/data/icons/ash-moors-64.png"
start_and_read "$copy/$(basename "$game")"
[ "$got" = "icon none" ] && pass "without its file the window has no icon" ||
    fail "without the icon file: $got"
[ "$status" = 0 ] || fail "without the icon file the game ended with $status"
grep -q "icons/ash-moors-64.png could not be read" "$work/err" &&
    pass "standard error names the missing icon" || fail "stderr: $(cat "$work/err")"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "window_icon: ok"

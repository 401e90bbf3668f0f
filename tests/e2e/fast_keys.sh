#!/usr/bin/env bash
# 200 keys typed by xdotool with no delay at all, into the name entry: eight rounds of twelve
# letters and twelve backspaces, then eight letters. Every key must be taken, in order: a lost
# or reordered backspace leaves a letter, a lost letter shortens the name. Mouse movement over
# the window on the way must not hold them up.
# Usage: fast_keys.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

start_x
build_xshot
export XDG_DATA_HOME="$work/data"
start_game "$game"
wait_window

letters=(a b c d e f g h i j k l m n o p q r s t u v w x y z)
typed=()
for round in $(seq 0 7); do
    for i in $(seq 0 11); do typed+=("${letters[$(((round * 3 + i) % 26))]}"); done
    for i in $(seq 12); do typed+=(BackSpace); done
done
typed+=(z y x w v u t s)
[ "${#typed[@]}" = 200 ] || { echo "the script types ${#typed[@]} keys" >&2; exit 1; }

# The mouse wanders over the window while the keys go in.
(for i in $(seq 40); do xdotool mousemove --window "$wid" $((i * 30)) $((i * 15)); done) &
mouse_pid=$!
started=$(date +%s%N)
xdotool key --delay 0 "${typed[@]}"
wait "$mouse_pid"

want=$(name_entry_row Zyxwvuts)
got=""
for i in $(seq 100); do
    got=$(read_text 288 376 34)
    [ "$got" = "$want" ] && break
    sleep 0.1
done
took=$((($(date +%s%N) - started) / 1000000))
[ "$got" = "$want" ] && pass "200 keys with no delay all taken in order (${took} ms from the first)" ||
    fail "after 200 fast keys the name entry reads '$got'"

quit_game
finish

#!/usr/bin/env bash
# A replay's work is bounded by its entries, whatever they are: --check of a recording of
# millions of saves of one game takes about what a recording of as many plain commands takes,
# and the window of a replay whose entries are all due at once still closes on Escape.
# Usage: replay_bounds.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"
forge="$(dirname "$game")/forged_recording"
export XDG_DATA_HOME="$work/data"

ENTRIES=2000000
# The saves' --check may take this many times the plain one's, and a second more: far less than
# a digest of the whole record at every save, which takes hours at this length.
TIMES=4
"$forge" "$work/saves.rec" saves $ENTRIES && "$forge" "$work/plain.rec" letters $ENTRIES ||
    fail "the recordings could not be forged"
# check FILE LIMIT: runs --check, stopped past LIMIT seconds; sets `checked` to its status and
# `ms` to its time.
check() {
    local begin end
    begin=$(date +%s%N)
    timeout "$2" "$game" --replay "$1" --check >"$work/check.out" 2>&1
    checked=$?
    end=$(date +%s%N)
    ms=$(((end - begin) / 1000000))
}
check "$work/plain.rec" 300
plain_ms=$ms
[ "$checked" = 0 ] && pass "--check of $ENTRIES plain commands: $plain_ms ms" ||
    fail "--check of the plain recording: status $checked: $(cat "$work/check.out")"
limit_s=$((plain_ms * TIMES / 1000 + 1))
check "$work/saves.rec" "$limit_s"
saves_ms=$ms
if [ "$checked" = 0 ]; then
    pass "--check of $ENTRIES saves: $saves_ms ms (the bound: $limit_s s)"
elif [ "$checked" = 124 ]; then
    fail "--check of $ENTRIES saves took more than $limit_s s ($TIMES times the plain $plain_ms ms, and a second)"
else
    fail "--check of the saves: status $checked: $(cat "$work/check.out")"
fi
grep -q "^unfinished: a nameless hero, level 1, turn 0, 0 slain, $ENTRIES entries" "$work/check.out" ||
    fail "--check of the saves says: $(cat "$work/check.out")"

# In the window every save is due at once: a frame takes what its budget allows, and the keys
# are read between frames.
start_x
"$forge" "$work/window.rec" saves 200000 || fail "the window's recording could not be forged"
start_game "$game" "$work" --replay "$work/window.rec"
wait_window "Curse of Ash Moors: a replay"
xdotool key Escape
wait_exit 5
[ "$status" = 0 ] && pass "Escape closes the replay of 200000 saves due at once" ||
    fail "Escape did not close the replay within 5 s (status $status)"
finish

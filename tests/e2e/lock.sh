#!/usr/bin/env bash
# One player, one game: while a copy runs on a player's folder, a second copy for the same
# folder says so (error box and standard error, naming the folder), ends with status 1 and
# touches no file; --records works beside the running copy; a copy killed outright leaves no
# stale lock, and the next start resumes its game.
# Usage: lock.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

folder="$XDG_DATA_HOME/ash-moors"
# Every file of the folder with its size and change time, to the nanosecond.
listing() { find "$folder" -mindepth 1 -printf '%P %s %T@ %C@\n' | sort; }

start_x
build_xshot

# The first copy: a named hero who stepped, saved by q y, then started again to hold the folder.
start_game "$game"
wait_window
keys b o b Return Right period q y
wait_exit 10
[ "$status" = 0 ] || fail "the first game's q, y: exit status $status"
start_game "$game"
wait_window
first_pid=$game_pid
before=$(listing)

# The second copy, while the first runs: its error box answered as the user would.
start_game "$game"
dismiss_error_box
[ "$status" = 1 ] && pass "a second copy ends with status 1 (error box answered: $box_seen)" ||
    fail "a second copy: exit status $status"
grep -q "already running for this player" "$work/err" && grep -qF "$folder" "$work/err" &&
    pass "it says the game is running for this player, naming the folder" ||
    fail "the second copy's standard error: $(cat "$work/err")"
[ "$(listing)" = "$before" ] && pass "the second copy touched no file" ||
    fail "the folder changed: $(diff <(echo "$before") <(listing))"

"$game" --records >"$work/records.out" 2>&1 && pass "--records works beside a running copy" ||
    fail "--records beside a running copy: $(cat "$work/records.out")"

# Killed outright, the first copy leaves the lock to the next start.
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
start_game "$game"
wait_window
[ "$(read_text 288 344 34)" != "+------- Curse of Ash Moors -----+" ] &&
    pass "after a kill -9 the next start resumes the game" ||
    fail "after a kill -9 the next start opened the name entry"
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "and ends with status 0" || fail "after a kill -9: exit status $status"

finish

#!/usr/bin/env bash
# One player, one game: while a copy runs on a player's folder, a second copy for the same
# folder says so (error box and standard error, naming the folder), ends with status 1 and
# touches no file; --records works beside the running copy; a copy killed outright leaves no
# stale lock, and the next start resumes its game. A signal while the second copy's box is up
# ends it with status 1.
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

# A signal while the second copy's box is up ends it at once, with the box's status 1.
for sig in TERM INT HUP; do
    for i in $(seq 100); do # the box of the copy before gone from the server
        [ -z "$(error_box)" ] && break
        sleep 0.05
    done
    start_game "$game"
    box=""
    for i in $(seq 200); do
        box=$(error_box)
        [ -n "$box" ] || ! kill -0 "$game_pid" 2>/dev/null && break
        sleep 0.05
    done
    if [ -z "$box" ]; then
        wait_exit 10
        pass "SIG$sig: no error box could be shown here (status $status)"
        continue
    fi
    kill -"$sig" "$game_pid"
    wait_exit 5
    [ "$status" = 1 ] && pass "SIG$sig while the error box is up ends the second copy, status 1" ||
        fail "SIG$sig while the error box is up: exit status $status (124: it went on waiting)"
    for i in $(seq 40); do
        [ -z "$(error_box)" ] && break
        sleep 0.05
    done
    [ -z "$(error_box)" ] && pass "and its box is gone with it" ||
        fail "SIG$sig: the error box stays up after the program ended"
done
[ "$(listing)" = "$before" ] && pass "the signalled copies touched no file" ||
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

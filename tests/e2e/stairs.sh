#!/usr/bin/env bash
# The stairs of the real program, taken with the keys a player has under X's default US
# keymap: '<' and '>' (typed by xdotool as Shift+comma and Shift+period), and the ISO
# less-than key (keycode 94, with Shift for down). The hero is walked to the down staircase
# by reading the map view from screenshots: toward a '>' when one is seen, else toward the
# edge of what has been seen.
# Usage: stairs.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

place() { read_text 1024 288 16; }

# The keypad step toward (dx, dy); diagonals have no other key.
step_key() {
    case "$1 $2" in
    "-1 -1") echo KP_Home ;; "0 -1") echo k ;; "1 -1") echo KP_Prior ;;
    "-1 0") echo h ;; "1 0") echo l ;;
    "-1 1") echo KP_End ;; "0 1") echo j ;; "1 1") echo KP_Next ;;
    *) echo period ;;
    esac
}

start_x
build_xshot
# One dungeon and one walk of random steps, whatever the machine's pace.
seed=${STAIRS_SEED:-11}
RANDOM=$seed
start_game "$game" "$work" --seed "$seed"
wait_window
keys s t a i r Return

# Walk to the down staircase; a hero killed on the way starts a new game and walks on.
arrived=0
started=$SECONDS
for move in $(seq 1000); do
    [ $((SECONDS - started)) -lt 200 ] || break
    case "$(read_text 256 280 12)" in "+---------- "*) keys Return Return ;; esac
    read -r _ found steps walk <<<"$(shot map plan:62)"
    if [ "$found" = -1 ]; then
        xdotool key "$(step_key $((RANDOM % 3 - 1)) $((RANDOM % 3 - 1)))"
        continue
    fi
    # Up to four steps of the walk at a time; the map is read again after them.
    set -- $walk
    step_keys=()
    while [ $# -ge 2 ]; do
        step_keys+=("$(step_key "$1" "$2")")
        shift 2
    done
    xdotool key --delay 30 "${step_keys[@]}"
    sleep 0.05
    if [ "$found" = 1 ] && [ "$steps" -le 4 ]; then
        keys greater
        if [ "$(place)" = "| Sand Tunnels |" ]; then
            arrived=1
            break
        fi
    fi
done
if [ "$arrived" = 0 ]; then
    fail "the hero did not reach the down staircase in $move moves (seed $seed)"
    exit 1
fi
pass "'>' (Shift+period) went down to the Sand Tunnels after $move moves"

# On the up staircase of level 1 now; each key goes to the staircase the other one arrived at.
keys less
[ "$(place)" = "|   Ash Moors  |" ] && pass "'<' (Shift+comma) went up to Ash Moors" ||
    fail "after '<' the panel reads '$(place)'"
keys greater
[ "$(place)" = "| Sand Tunnels |" ] && pass "'>' went down again" ||
    fail "after '>' the panel reads '$(place)'"
keys 94
[ "$(place)" = "|   Ash Moors  |" ] && pass "the ISO less-than key went up" ||
    fail "after the ISO key the panel reads '$(place)'"
keys shift+94
[ "$(place)" = "| Sand Tunnels |" ] && pass "the ISO key with Shift went down" ||
    fail "after Shift and the ISO key the panel reads '$(place)'"

keys q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y: exit status $status"
[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

#!/usr/bin/env bash
# Look and travel in the real program, on a saved game laid out by walk_save: `x` and the
# direction keys put the cursor on a Wild Boar, whose line names it with its health; `t` `>`
# walks toward the remembered staircase and stops where a second boar comes into view; `t` `>`
# again walks the rest of the way, and `>` then takes the staircase.
# Usage: walk.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# The map view's row of the hero (22 of 45), and the look line's first row (43).
hero_row() { read_text 0 352 64; }
look_row() { read_text 0 688 64 | sed 's/ *$//'; }

start_x
build_xshot
"$(dirname "$game")/walk_save" >/dev/null || { echo "walk_save wrote no save" >&2; exit 1; }
start_game "$game"
wait_window

keys x k k l l l
line=$(look_row)
if [ "$line" = "Wild Boar (HP 25), on Moor." ]; then pass "x names the boar with its health"; else
    fail "the look line over the boar reads '$line'"
fi
keys Escape
[ "$(look_row)" != "Wild Boar (HP 25), on Moor." ] && pass "Escape closes the look" ||
    fail "the look line is still up after Escape"

# The hero starts 28 cells west of the staircase; the second boar comes into view ten cells on.
keys t greater
sleep 1.5
row=$(hero_row)
stairs_at=${row%%>*}
if [ "${#stairs_at}" = 50 ]; then pass "travel stopped where the boar came into view"; else
    fail "after t >, the hero's row reads '$row' (the staircase at column ${#stairs_at}, not 50)"
fi
keys t greater
sleep 2.5
row=$(hero_row)
[ "${row:32:1}" = "@" ] && [[ "$row" != *">"* ]] && pass "travel again reaches the staircase" ||
    fail "after a second t >, the hero's row reads '$row'"
keys greater
place=$(read_text 1024 288 16)
[ "$place" = "| Sand Tunnels |" ] && pass "the staircase travelled to is taken with >" ||
    fail "after >, the panel reads '$place'"

keys q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y: exit status $status"
finish

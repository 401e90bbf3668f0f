#!/usr/bin/env bash
# The help box of the real program: '?' as a US keyboard types it (Shift and slash) and F1 open
# it, also typed quickly; no key of play passes a turn while it is up; Escape closes it; and a
# window closed while it is up keeps the game under it for the next run.
# Usage: help.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

title() { read_text 0 80 64; }
help_title="+---------------------------- Help ----------------------------+"

start_x
build_xshot
export XDG_DATA_HOME="$work/data"
start_game "$game"
wait_window
keys question
[ "$(title)" = "$help_title" ] && pass "'?' (Shift and slash) opens the help over the name entry" ||
    fail "after '?' at the name entry the box reads '$(title)'"
keys Escape b o b
[ "$(read_text 288 376 34)" = "$(printf '| Enter your name: %-12s  |' Bob)" ] &&
    pass "Escape goes back to the name entry, which takes the name" ||
    fail "after the help the name entry reads '$(read_text 288 376 34)'"
keys Return
before=$(shot map 0,0,1024,720 | awk '{print $2}')
keys F1
[ "$(title)" = "$help_title" ] && pass "F1 opens the help in play" ||
    fail "after F1 in play the box reads '$(title)'"
keys h j k l period Return
[ "$(title)" != "$help_title" ] && pass "Return closed the help" ||
    fail "the help is still up after Return"
after=$(shot map 0,0,1024,720 | awk '{print $2}')
[ "$before" = "$after" ] && pass "no step or wait while the help was up" ||
    fail "the map changed under the help: $before lit pixels before, $after after"

# Typed with no delay, each '?' still has its Shift: were one taken as '/', the Escape after it
# would ask to quit.
pairs=()
for i in $(seq 20); do pairs+=(question Escape); done
xdotool key --delay 0 "${pairs[@]}"
sleep 1.5
quit_row=$(read_text 432 360 11)
[ "$quit_row" != "Quit [y/n]?" ] && [ "$(title)" != "$help_title" ] &&
    pass "20 quick '?' and Escape pairs each opened and closed the help" ||
    fail "after 20 quick '?' and Escape pairs: '$quit_row', '$(title)'"
[ "$quit_row" = "Quit [y/n]?" ] && keys n

# Closed while the help is up: the game under it is kept.
keys F1
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] || fail "closing the window over the help: exit status $status"
[ -s "$XDG_DATA_HOME/ash-moors/save" ] && pass "a window closed over the help keeps the game" ||
    fail "no saved game after closing the window over the help"
start_game "$game"
wait_window
[ "$(read_text 1024 416 16)" = "| Bob          |" ] && pass "and the next run resumes it" ||
    fail "the next run's panel reads '$(read_text 1024 416 16)'"
keys q y
wait_exit 10

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

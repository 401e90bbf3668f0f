#!/usr/bin/env bash
# The player's own keys in the real program, from the settings file alone: the laptop set's y
# steps diagonally, a rebound wait waits on its new key and no longer on its old one, a line
# that takes another action's key is refused in the log while the rest hold, and the help box,
# the panel's key rows and --help name the keys as bound.
# Usage: keys.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# The log's lines, top (oldest) to bottom, trailing blanks cut.
log_lines() {
    shot log text:0,0,64 text:0,16,64 text:0,32,64 text:0,48,64 text:0,64,64 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}
# The history box's page rows (from y 64), trailing blanks cut.
history_rows() {
    local args=() y
    for y in $(seq 64 16 640); do args+=("text:0,$y,64"); done
    shot history "${args[@]}" | sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}
help_row() { read_text 0 $((80 + 16 * $1)) 64; } # the help box's row N

mkdir -p "$XDG_DATA_HOME/ash-moors"
printf 'high_contrast=0\nkeys=laptop\nkey.wait=w\nkey.look+=w\nkey.help=F5\n' \
    >"$XDG_DATA_HOME/ash-moors/settings"
refusal="The settings line key.look+=w is refused: w is the key of wait (w)."

"$game" --help >"$work/help" 2>"$work/help_err"
grep -qxF "  w                     wait a turn" "$work/help" &&
    pass "--help names the rebound wait" || fail "--help's keys: $(grep -A12 '^Keys' "$work/help")"
grep -qF "$refusal" "$work/help_err" && pass "--help says the refused line on stderr" ||
    fail "--help's stderr: $(cat "$work/help_err")"

start_x
build_xshot
start_game "$game" "$work" --seed 1
wait_window
log_lines | grep -qF "${refusal:0:60}" && pass "the refused line is told in the log" || {
    fail "no refusal in the log, which reads:"
    log_lines | sed 's/^/    /' >&2
}
grep -qF "$refusal" "$work/err" && pass "and on stderr" || fail "stderr: $(cat "$work/err")"
keys K a y Return
panel_row() { read_text 1024 $((16 * $1)) 16; } # the panel's row N, from 0
[ "$(panel_row 39)" = "| w) wait      |" ] && pass "the panel's row names the rebound wait" ||
    fail "the panel's wait row reads '$(panel_row 39)'"
[ "$(panel_row 42)" = "| F5) help     |" ] && pass "and the rebound help" ||
    fail "the panel's help row reads '$(panel_row 42)'"

# '.' waits no longer; y steps up and to the left, and w waits on the turn it spent.
keys period y w
log_lines | grep -qxF "You wait." && pass "w waits" || fail "no wait after w"
keys m
history_rows >"$work/rows"
waits=$(grep -c "  You wait\. *|$" "$work/rows")
[ "$waits" = 1 ] && pass "'.' waits no more" || fail "$waits waits in: $(cat "$work/rows")"
grep -qE "^\|      1  You wait\. *\|$" "$work/rows" && pass "y stepped diagonally: the wait came at turn 1" ||
    fail "no wait at turn 1 in: $(cat "$work/rows")"
keys Escape

# The help opens on its new key alone and names the keys as bound.
keys F1
[ "$(help_row 0)" != "+---------------------------- Help ----------------------------+" ] &&
    pass "F1 opens no help once the help is F5" || { fail "F1 still opens the help"; keys Escape; }
keys F5
expect_row() { # expect_row WHAT N ROW
    local got
    got=$(help_row "$2")
    [ "$got" = "$3" ] && pass "$1" || fail "$1: read '$got', expected '$3'"
}
expect_row "F5 opens the help" 0 "+---------------------------- Help ----------------------------+"
expect_row "the help names the rebound wait" 6 \
    "|  w                               wait a turn                 |"
expect_row "the help names the laptop's diagonals" 4 \
    "|  y u b n, keypad 1 3 7 9         step diagonally             |"
expect_row "the help's last line names its keys" 36 \
    "|      Escape, Return, keypad Enter, F5 closes this help.      |"
keys Escape q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y: exit status $status"
grep -qxF "key.look+=w" "$XDG_DATA_HOME/ash-moors/settings" &&
    pass "the refused line is kept in the settings" || fail "the settings: $(cat "$XDG_DATA_HOME/ash-moors/settings")"
finish

#!/usr/bin/env bash
# The message history and the death's story in the real program: the first start's hint, a
# fight to the death told on the game-over notice, the history box over it with the fight's
# lines and their turns, the killer in --records, no hint at the next start, and a history
# kept in the save across a quit and a resume.
# Usage: history.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

hint="Press ? for help, F2 for high contrast."

# The log's lines, top (oldest) to bottom, 64 cells each, trailing blanks cut.
log_lines() {
    shot log text:0,0,64 text:0,16,64 text:0,32,64 text:0,48,64 text:0,64,64 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}

# The history box's page rows (36 of them, 64 cells from x 0, from y 64), trailing blanks cut.
history_rows() {
    local args=() r
    for r in $(seq 0 35); do args+=("text:0,$((64 + 16 * r)),64"); done
    shot history "${args[@]}" | sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}
history_title() { read_text 0 32 64; }
notice_row() { read_text 256 $((280 + 16 * $1)) 33; } # row N of the game-over notice

start_x
build_xshot
"$(dirname "$game")/brink_save" >/dev/null || fail "brink_save could not write its save"
folder="$XDG_DATA_HOME/ash-moors"
[ -e "$folder/settings" ] && fail "the brink save made a settings file"

# A first start: the hint, once, beside the welcome.
start_game "$game"
wait_window
log_lines | grep -qxF "$hint" && pass "the first start tells the hint" ||
    fail "no hint at the first start; the log reads: $(log_lines | tr '\n' '/')"
[ -s "$folder/settings" ] && pass "and the settings file now says it was told" ||
    fail "no settings file after the first start"

# One turn: the creature beside the hero strikes its last health point away.
keys period
[ "$(notice_row 0)" = "+---------- Game over ----------+" ] && pass "the hero died" ||
    fail "no game-over notice: '$(notice_row 0)'"
[ "$(notice_row 10)" = "|   The game will now restart.  |" ] && pass "the notice keeps its text" ||
    fail "the notice's row 11 reads '$(notice_row 10)'"
killed=$(notice_row 14)
killer=$(echo "$killed" | sed -n 's/^| *Killed by an\? \([A-Z][A-Za-z ]*[a-z]\) *|$/\1/p')
[ -n "$killer" ] && pass "the notice names the killer: $killer" || fail "the notice's row 15 reads '$killed'"
for want in "15:in Ash Moors, level 1" "16:after 1 turn" "17:with no kills"; do
    row=$(notice_row "${want%%:*}")
    echo "$row" | grep -qF "${want#*:}" && pass "the notice tells '${want#*:}'" ||
        fail "the notice's row $((${want%%:*} + 1)) reads '$row', not '${want#*:}'"
done

# The history over the notice: the fight's lines with their turns, the newest at the bottom.
keys m
case "$(history_title)" in *" Message history "*) pass "m opens the history over the notice" ;;
*) fail "after m the box reads '$(history_title)'" ;; esac
history_rows >"$work/rows"
grep -qE "^\| +1  $killer hits you for [0-9]+ points of damage\. +\|$" "$work/rows" &&
    pass "the blow is in the history at turn 1" || fail "no blow at turn 1 in: $(cat "$work/rows")"
grep -qE "^\| +1  You were killed\. +\|$" "$work/rows" && pass "and the death after it" ||
    fail "no death line in: $(cat "$work/rows")"
grep -qE "^\| +0  Welcome back, Doomed\. +\|$" "$work/rows" && pass "and the welcome at turn 0" ||
    fail "no welcome in: $(cat "$work/rows")"
[ "$(grep -n 'You were killed' "$work/rows" | cut -d: -f1)" -gt "$(grep -n 'Welcome back' "$work/rows" | cut -d: -f1)" ] &&
    pass "the newest below" || fail "the lines are out of order: $(cat "$work/rows")"
keys Escape
[ "$(notice_row 0)" = "+---------- Game over ----------+" ] && pass "Escape goes back to the notice" ||
    fail "after Escape: '$(notice_row 0)'"

# A new game: its lines, then a quit that saves them.
keys Return b o Return less period
quit_game "the quit after the death"
"$game" --records >"$work/records" 2>&1
grep -qE "Doomed +death +1 +1 +0  $killer( |$)" "$work/records" &&
    pass "--records names the killer" || fail "--records: $(cat "$work/records")"
grep -qP "\t$killer\$" "$folder/records" && pass "and the records line keeps it" ||
    fail "the records line: $(cat "$folder/records")"

# The next start: no hint; the history of the saved game comes back with it.
start_game "$game"
wait_window
log_lines | grep -qxF "$hint" && fail "the hint came again at the second start" ||
    pass "the second start tells no hint"
# HISTORY_RESUMED=0 leaves this out, for a save that keeps no history.
if [ "${HISTORY_RESUMED:-1}" = 1 ]; then
    keys m
    history_rows >"$work/resumed"
    # The wait is told before its turn is spent; the welcome comes after the saved lines.
    grep -v '^|  *|$' "$work/resumed" | sed 's/ *|$//' >"$work/resumed_lines"
    # The new game's dungeon is not fixed, so a creature may act in the waited turn: its
    # lines come between, told at turn 1.
    grep -vE '^\| +1  [A-Z][A-Za-z ]* (hits|misses) you' "$work/resumed_lines" >"$work/own_lines"
    printf '%s\n' "|      0  Can't go up here!" "|      0  You wait." "|      1  Welcome back, Bo." |
        cmp -s - "$work/own_lines" &&
        pass "the resumed game shows the history it was saved with" ||
        fail "the resumed history: $(cat "$work/resumed")"
    keys Escape
fi
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the last quit: exit status $status"
finish

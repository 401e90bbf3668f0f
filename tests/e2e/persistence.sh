#!/usr/bin/env bash
# The real program keeps its game between runs: a game left with q and y, with the window's
# close button, with SIGTERM, SIGINT or SIGHUP starts again where it was (no name entry, the
# same map, hero and panel); a save that cannot be written brings the quit question back and
# keeps the old save; a dead hero's save is gone and the next start opens the name entry; the
# same --seed gives the same screens.
# Usage: persistence.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

save_file() { echo "$XDG_DATA_HOME/ash-moors/save"; }

# What the screen shows, as lines "x,y,w,h LIT RRGGBB" of 16-pixel strips: the map below the
# log's five rows and the side panel (or, with "all", the whole window).
signature() {
    local args=() y top=96
    [ "${1:-}" = all ] && top=0
    for y in $(seq "$top" 16 704); do args+=("0,$y,1024,16"); done
    for y in $(seq 0 16 704); do args+=("1024,$y,256,16"); done
    shot sig "${args[@]}"
}

log_lines() {
    shot log text:0,0,40 text:0,16,40 text:0,32,40 text:0,48,40 text:0,64,40 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}

expect_log() { # expect_log WHAT LINE
    if log_lines | grep -qxF "$2"; then pass "$1"; else
        fail "$1: no log line '$2'; the log reads:"
        log_lines | sed 's/^/    /' >&2
    fi
}

name_box_up() { [ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ]; }

# Starts the game and waits for its window; the arguments go to the program.
start() {
    local program="$game"
    if [ $# -gt 0 ]; then
        program="$work/with-args.sh"
        printf '#!/bin/sh\nexec "%s" %s\n' "$game" "$*" >"$program"
        chmod +x "$program"
    fi
    start_game "$program"
    wait_window
}

expect_resumed() { # expect_resumed HOW SIGNATURE
    if name_box_up; then fail "after $1 the name entry opened"; else pass "after $1 no name entry"; fi
    expect_log "after $1 the log greets the hero" "Welcome back, Bob."
    if [ "$(signature)" = "$2" ]; then pass "after $1 the same map, hero and panel"; else
        fail "after $1 the screen differs from the one left:"
        diff <(echo "$2") <(signature) | head -n 8 >&2
    fi
}

start_x
build_xshot

# 1. Name, steps, q y: saved.
start
name_box_up && pass "a first start opens the name entry" || fail "no name entry at the first start"
keys b o b Return
keys Right Down Left Up period
[ "$(read_text 1024 416 16)" = "| Bob          |" ] && pass "the name in the panel" ||
    fail "the panel's name row: '$(read_text 1024 416 16)'"
left=$(signature)
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "q, y ends with status 0" || fail "q, y: exit status $status"
[ -s "$(save_file)" ] && pass "q, y leaves a save" || fail "no save after q, y"

# 2. Resumed; steps; the window closed.
start
expect_resumed "q, y" "$left"
keys Left Left period
left=$(signature)
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] && pass "closing the window ends with status 0" || fail "closing: status $status"

# 3. Resumed; steps; SIGTERM, then the same with SIGINT and SIGHUP.
for how in TERM INT HUP; do
    start
    expect_resumed "the previous exit" "$left"
    keys Right period
    left=$(signature)
    kill -"$how" "$game_pid"
    wait_exit 5
    [ "$status" = 0 ] && pass "SIG$how ends with status 0" || fail "SIG$how: exit status $status"
done
start
expect_resumed "SIGHUP" "$left"

# 4. A save that cannot be written (files limited to 8 KiB): the question comes back.
keys q y
wait_exit 10
kept=$(cat "$(save_file)" | md5sum) # (with the history, which now holds "Welcome back")
printf '#!/bin/sh\nulimit -f 8\nexec "%s"\n' "$game" >"$work/limited.sh"
chmod +x "$work/limited.sh"
start_game "$work/limited.sh"
wait_window
expect_resumed "q, y" "$left"
keys Right Right period q y
question=$(shot question text:16,312,62 text:16,328,62 text:16,344,62 text:16,360,62 \
    text:16,376,62 text:16,392,62 text:16,408,62 |
    sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//' | tr '\n' ' ')
case "$question" in
*"The game could not be saved: Could not write "*"save.new."*": File too large "*" Quit anyway [y/n]?"*)
    pass "a failed save brings the quit question back, saying why" ;;
*) fail "after a failed save the screen reads: '$question'" ;;
esac
kill -0 "$game_pid" 2>/dev/null && pass "the game stays open" || fail "the game ended unsaved"
grep -q "The game could not be saved: .*File too large" "$work/err" &&
    pass "standard error says why" || fail "standard error: $(cat "$work/err")"
keys n
case "$(shot gone text:16,328,62 text:16,344,62 text:16,360,62)" in
*"Quit anyway"*) fail "n left the question up" ;;
*) pass "n goes back to play" ;;
esac
keys q y y
wait_exit 10
[ "$status" = 0 ] && pass "y to \"Quit anyway\" ends with status 0" ||
    fail "quit anyway: $status; standard error: $(tail -n 12 "$work/err")"
[ "$(md5sum <"$(save_file)")" = "$kept" ] && pass "the old save is kept whole" ||
    fail "the old save changed"
start
expect_resumed "a failed save" "$left"
keys q y
wait_exit 10

# 5. Death: a saved hero one turn from death; the next start opens the name entry.
"$(dirname "$game")/brink_save" >/dev/null || fail "brink_save could not write its save"
start
expect_log "the doomed hero is greeted" "Welcome back, Doomed."
keys period
[ "$(read_text 256 280 33)" = "+---------- Game over ----------+" ] &&
    pass "one turn later the game-over notice" || fail "no game-over notice"
[ -e "$(save_file)" ] && fail "the dead hero's save is still there" ||
    pass "the game-over notice removes the save"
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] || fail "closing on the game-over notice: status $status"
[ -e "$(save_file)" ] && fail "closing on the notice saved the dead hero" || pass "a dead hero stays dead"
start
name_box_up && pass "after a death a new start opens the name entry" ||
    fail "after a death no name entry"
"$work/xshot" --close "$wid"
wait_exit 10
"$game" --records >"$work/records.out" 2>&1
grep -qE "^ +1 .* Doomed +death +1 +1 +0  [A-Z][A-Za-z ]+  [0-9]{8}-[0-9]{6}-Doomed$" "$work/records.out" &&
    pass "--records lists the death and names its recording and story" ||
    fail "--records: $(cat "$work/records.out")"
stem=$(sed -n 's/.* \([0-9]\{8\}-[0-9]\{6\}-Doomed\)$/\1/p' "$work/records.out")
story="$XDG_DATA_HOME/ash-moors/morgue/$stem.txt"
# The save was written by a tool, not played: there is a story and no recording to go on with.
[ -n "$stem" ] && grep -q "^Curse of Ash Moors: the story of Doomed$" "$story" &&
    grep -q "killed by a" "$story" && pass "the death left its story" ||
    fail "no story for '$stem': $(cat "$story" 2>&1 | head -n 12)"
[ -e "$XDG_DATA_HOME/ash-moors/recordings/$stem.rec" ] &&
    fail "a recording of a game never recorded" || pass "no recording of a game never recorded"

# 6. The same seed, the same screens (a fresh folder each time: nothing saved to refuse).
seeded_run() {
    fresh_player_folder
    start --seed "$1"
    signature all >"$work/seed-$1-$2-first"
    keys a d a Return Right Right Down period l l
    signature all >"$work/seed-$1-$2-after"
    keys q y
    wait_exit 10
}
seeded_run 7 a
seeded_run 7 b
seeded_run 8 a
cmp -s "$work/seed-7-a-first" "$work/seed-7-b-first" && pass "--seed 7 twice: the same first screen" ||
    fail "--seed 7 twice: the first screens differ"
cmp -s "$work/seed-7-a-after" "$work/seed-7-b-after" &&
    pass "--seed 7 twice: the same screen after the same keys" || fail "--seed 7: the screens differ"
cmp -s "$work/seed-7-a-first" "$work/seed-8-a-first" && fail "--seed 8 shows what --seed 7 shows" ||
    pass "another seed, another map"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

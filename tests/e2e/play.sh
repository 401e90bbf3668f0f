#!/usr/bin/env bash
# The real program under X, played from outside with xdotool: a name, steps, a wait, the
# stairs keys of both keyboard layouts, the use, drop and pickup boxes, then q and y.
# What it checks on screen is read back from screenshots: fixed places of the layout, and
# texts matched glyph by glyph against the atlas.
# Usage: play.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

expect_text() { # expect_text WHAT X Y EXPECTED
    local got
    got=$(read_text "$2" "$3" "${#4}")
    if [ "$got" = "$4" ]; then pass "$1"; else fail "$1: read '$got', expected '$4'"; fi
}

# The log's lines, top (oldest) to bottom, 40 cells each, trailing blanks cut.
log_lines() {
    shot log text:0,0,40 text:0,16,40 text:0,32,40 text:0,48,40 text:0,64,40 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}

expect_log() { # expect_log WHAT LINE: LINE is among the lines of the log
    if log_lines | grep -qxF "$2"; then pass "$1"; else
        fail "$1: no log line '$2'; the log reads:"
        log_lines | sed 's/^/    /' >&2
    fi
}

start_x
build_xshot
# From another working directory: the data is found beside the program.
start_game "$game" "$work"
wait_window

grep -q '^sizeof(struct game) == [0-9.]*MB$' "$work/out" && pass "the size line" ||
    fail "no size line on standard output: $(cat "$work/out")"

expect_text "the name box" 288 344 "+------- Curse of Ash Moors -----+"
keys b o shift+b
expect_text "the name typed" 288 376 "| Enter your name: Bob           |"
keys Return

# Play: the panel, the hero's marker.
expect_text "the panel's top border" 1024 0 "*--------------*"
expect_text "the panel's side borders" 1024 16 "|              |"
expect_text "the place" 1024 288 "|   Ash Moors  |"
expect_text "the name in the panel" 1024 416 "| Bob          |"
expect_text "the hero's health" 1024 448 "| HP  40/40    |"
expect_text "the key list" 1024 592 "| i) inventory |"
marker=$(shot play 512,352,16,16)
read -r _ lit color <<<"$marker"
r=$((16#${color:0:2})) g=$((16#${color:2:2})) b=$((16#${color:4:2}))
if [ "$lit" -gt 10 ] && [ "$r" -gt 200 ] && [ "$g" -lt 110 ] && [ "$b" -lt 110 ]; then
    pass "the red hero marker at the view's centre"
else
    fail "no red marker at the view's centre: $marker"
fi
cp "$work/play.png" "$work/shot_play.png"

# The stairs keys on a square that is no staircase (the hero never starts on one).
keys less
expect_log "'<' (Shift+comma on a US keymap) is the up staircase" "Can't go up here!"
keys greater
expect_log "'>' (Shift+period) is the down staircase" "Can't go down here!"
keys 94
expect_log "the ISO less-than key is the up staircase" "Can't go up here!"
keys shift+94
expect_log "the ISO key with Shift is the down staircase" "Can't go down here!"
lines_before=$(log_lines | grep -c .)

# Steps in every direction, then a wait.
keys Right Left l h Down Up j k KP_Home KP_End KP_Prior KP_Next
kill -0 "$game_pid" 2>/dev/null && pass "steps" || fail "the game ended while walking"
keys period
expect_log "a wait" "You wait."
[ "$lines_before" -le 5 ] || fail "more than five log lines"

# The use box, closed again with i.
keys i
expect_text "the use box" 64 280 "+----------------------- Use Item ----------------------+"
dagger=$(read_text 64 312 57)
case "$dagger" in
"| 1) Dagger DAM +"[234]*"* |") pass "the wielded dagger in the use box" ;;
*) fail "the use box's first row: '$dagger'" ;;
esac
expect_text "the worn clothes in the use box" 64 328 \
    "$(printf '| %d) %-48s %c |' 2 "Ragged Clothes HP +0" '*')"
cp "$work/text.png" "$work/inventory.png"
keys i
box=$(read_text 64 280 57)
[ "$box" != "+----------------------- Use Item ----------------------+" ] &&
    pass "i closes the use box" || fail "the use box stayed up"

# The drop box: drop the dagger; the panel's damage falls to the bare hand's 1.
keys d
expect_text "the drop box" 64 280 "+---------------------- Drop Item ----------------------+"
keys 1
expect_log "dropping the dagger" "You drop the Dagger."
keys Escape
expect_text "bare hands" 1024 480 "| DAM  1       |"

# The pickup box over the dropped dagger; it closes once the square is empty.
keys comma
row=$(read_text 288 328 37)
case "$row" in
"| 1) Dagger                  DAM  "[234]" |") pass "the dagger in the pickup box" ;;
*) fail "the pickup box's row: '$row'" ;;
esac
expect_text "the pickup box" 288 296 "+----------- Pickup Item -----------+"
keys 1
expect_log "picking the dagger up" "You pick up the Dagger."
keys i 1 i
expect_log "wielding it again" "You equip the Dagger."
case "$(read_text 1024 480 16)" in
"| DAM  "[234]"       |") pass "the dagger's damage in the panel" ;;
*) fail "the panel's damage row: '$(read_text 1024 480 16)'" ;;
esac

# Quit: q, the question, y.
keys q
expect_text "the quit question" 432 360 "Quit [y/n]?"
keys n
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "q then y ends with status 0" || fail "q, y: exit status $status"

# Pictures for a look when something failed.
if [ -n "${ASH_E2E_KEEP:-}" ]; then cp "$work"/*.png "$ASH_E2E_KEEP"/; fi
[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

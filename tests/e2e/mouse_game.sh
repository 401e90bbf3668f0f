#!/usr/bin/env bash
# A whole game with the mouse alone, in the real program, once in the window and once in
# fullscreen at twice the window's size: the first start's name entry begins on a click on its
# Begin row and the quit question's "y) yes" row ends the run; then, on a game laid out by
# walk_save --deadly, the use list opens from the panel and closes on its "Esc) close" row, the
# drop list closes on a click outside it, the quit question is answered on its "n) no" row,
# a click on the staircase travels there (stopping, with its reason in the log, where a boar
# comes into view) and a click on the hero takes it; below, a click on the Black Knight beside
# the staircase is the hero's death; a click anywhere on the game-over notice starts the next
# game, whose Begin row and a click beside the hero take its first step. No key reaches the
# window meanwhile (xshot --keys counts what it receives).
# Usage: mouse_game.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
XVFB_SCREEN=2560x1440x24
. "$src/tests/e2e/x_session.bash"

keys() { fail "a key was about to be typed in a test of the mouse alone: $*"; }

# read_at X Y N: N glyph cells of text at the picture's point (X, Y), at the scale shown.
read_at() {
    "$work/xshot" "$wid" "$work/read.png" --scale "$scale" --atlas "$src/data/terminal8x8_gs_ro.png" \
        "text:$1,$2,$3" | sed -n 's/^text:[^|]*|\(.*\)|$/\1/p'
}
# click X Y [BUTTON]: a click at the picture's point (X, Y), at the scale shown.
click() {
    xdotool mousemove --window "$wid" $(($1 * scale)) $(($2 * scale)) click "${3:-1}"
    sleep 0.4
}
# rest: the pointer over the panel's right edge, where it marks nothing.
rest() {
    xdotool mousemove --window "$wid" $((1272 * scale)) $((360 * scale))
    sleep 0.3
}
# within TENTHS CHECK...: the check passes within TENTHS tenths of a second (the game draws at
# its own pace).
within() {
    local tenths=$1 i
    shift
    for i in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
eventually() { within 100 "$@"; }         # within ten seconds
eventually_briefly() { within 15 "$@"; } # a click that may rightly do nothing
shows() { [ "$(read_at "$1" "$2" "$3")" = "$4" ]; }     # shows X Y N TEXT
shows_not() { [ "$(read_at "$1" "$2" "$3")" != "$4" ]; } # shows_not X Y N TEXT
box_title_has() { [[ "$(read_at 64 280 57)" == *"$1"* ]]; }
box_title_lacks() { [[ "$(read_at 64 280 57)" != *"$1"* ]]; }
log_has() { log_text | grep -q "^$1 *\$"; }
hero_row() { read_at 0 352 64; } # the map view's row of the hero (22 of 45)
log_text() { for y in 0 16 32 48 64; do read_at 0 $y 64; done; }
panel_place() { read_at 1024 288 16; }
notice_row() { read_at 256 $((280 + 16 * $1)) 33; }
map_picture() { "$work/xshot" "$wid" "$work/map.png" --scale "$scale" 0,96,1024,624; }

# start WHAT [ARGS...]: the game started, its window made fullscreen at scale 2, and a watch
# on the keys it receives.
start() {
    start_game "$game" "$work" "$@"
    wait_window
    if [ "$scale" = 2 ]; then
        "$work/xshot" --fullscreen "$wid"
        wait_geometry 2560x1440 || fail "$where: the window is $(geometry), not 2560x1440"
    fi
    rest
    rm -f "$work/stop"
    "$work/xshot" --keys "$wid" "$work/stop" >"$work/keys" &
    watch_pid=$!
    sleep 0.3
}
# stop_watch: the keys the window received since `start`: none.
stop_watch() {
    touch "$work/stop"
    wait "$watch_pid"
    [ "$(cat "$work/keys")" = "keys 0" ] && pass "$where: no key reached the window" ||
        fail "$where: the window received $(cat "$work/keys")"
}
# quit_by_mouse: the panel's "q) quit", then the question's "y) yes, quit" row.
quit_by_mouse() {
    click 1072 $((41 * 16 + 8))
    eventually shows 432 360 11 "Quit [y/n]?" || fail "$where: q) quit did not ask"
    click 460 384
    wait_exit 10
    [ "$status" = 0 ] && pass "$where: q) quit and the yes row end the game" ||
        fail "$where: after q) quit and y) yes the exit status is $status"
}

play_by_mouse() {
    # The first start: the name entry begins on its Begin row, with no name typed.
    fresh_player_folder
    start
    eventually shows 288 376 34 "$(name_entry_row "")" && pass "$where: the name entry is up" ||
        fail "$where: the name entry reads '$(read_at 288 376 34)'"
    click 400 412
    eventually shows_not 288 376 34 "$(name_entry_row "")" &&
        [ "$(read_at 1024 416 16)" = "|              |" ] &&
        pass "$where: the Begin row begins the game of a nameless hero" ||
        fail "$where: after the Begin row: '$(read_at 288 376 34)', the name row '$(read_at 1024 416 16)'"
    stop_watch
    quit_by_mouse

    # The laid-out game: the boxes, the quit question, the staircase and a death.
    fresh_player_folder
    "$(dirname "$game")/walk_save" --deadly >/dev/null || { fail "walk_save wrote no save"; return; }
    start
    click 1072 $((37 * 16 + 8)) # i) inventory
    eventually box_title_has "Use Item" && pass "$where: i) inventory opens the use list" ||
        fail "$where: after i) inventory the box reads '$(read_at 64 280 57)'"
    local y close=""
    for y in $(seq 312 16 440); do
        [[ "$(read_at 64 "$y" 57)" == "| Esc) close"* ]] && { close=$y; break; }
    done
    [ -n "$close" ] && click 100 $((close + 8))
    [ -n "$close" ] && eventually box_title_lacks "Use Item" &&
        pass "$where: its Esc) close row closes it" || fail "$where: the use list did not close (row '$close')"
    click 1072 $((40 * 16 + 8)) # d) drop
    eventually box_title_has "Drop Item" || fail "$where: d) drop did not open the drop list"
    click 1100 100
    eventually box_title_lacks "Drop Item" && pass "$where: a click outside closes the drop list" ||
        fail "$where: the drop list is still up after a click outside it"
    click 1072 $((41 * 16 + 8)) # q) quit
    eventually shows 432 360 11 "Quit [y/n]?" || fail "$where: q) quit did not ask"
    click 460 400
    eventually shows_not 432 360 11 "Quit [y/n]?" && kill -0 "$game_pid" 2>/dev/null &&
        pass "$where: the quit question's n) row goes on playing" || fail "$where: the n) row did not go on"

    # The staircase 28 cells east: a click travels there, stopping where a boar comes into view.
    click $(((32 + 28) * 16 + 8)) $((22 * 16 + 8))
    rest
    eventually log_has "You see a Wild Boar\." && pass "$where: travel stops saying 'You see a Wild Boar.'" ||
        fail "$where: no 'You see a Wild Boar.' in the log: $(log_text | tr -s ' ' | tr '\n' '/')"
    local row column
    row=$(hero_row)
    row=${row%%>*}
    column=${#row}
    [ "$column" -lt 60 ] && [ "$column" -gt 32 ] || fail "$where: the staircase stands at column $column"
    click $((column * 16 + 8)) $((22 * 16 + 8))
    rest
    stairs_gone() { [[ "$(hero_row)" != *">"* ]]; }
    eventually stairs_gone && pass "$where: a second click reaches the staircase" ||
        fail "$where: the hero's row reads '$(hero_row)'"
    click $((32 * 16 + 8)) $((22 * 16 + 8)) # the hero on the staircase
    rest
    eventually shows 1024 288 16 "| Sand Tunnels |" && pass "$where: a click on the hero takes the staircase" ||
        fail "$where: after a click on the hero the panel reads '$(panel_place)'"
    eventually log_has "You enter the Sand Tunnels\." && pass "$where: the log says 'You enter the Sand Tunnels.'" ||
        fail "$where: no 'You enter the Sand Tunnels.' in the log"

    # The knight beside the staircase: a click on it, its blow back, and the game-over notice.
    local kx="" ky="" side
    for side in "33 352" "31 352" "32 336" "32 368"; do
        set -- $side
        [ "$(read_at $(($1 * 16)) "$2" 1)" = k ] && { kx=$1; ky=$2; break; }
    done
    [ -n "$kx" ] && click $((kx * 16 + 8)) $((ky + 8)) || fail "$where: no knight beside the hero"
    eventually shows 256 280 33 "+---------- Game over ----------+" && pass "$where: the knight's blow kills the hero" ||
        fail "$where: no game-over notice: '$(notice_row 0)'"
    [[ "$(notice_row 14)" == *"Killed by a Black Knight"* ]] && pass "$where: the notice names the Black Knight" ||
        fail "$where: the notice's killer row reads '$(notice_row 14)'"

    # The next game: a click anywhere on the notice, its Begin row, and a step beside the hero.
    click 100 100
    eventually shows 288 376 34 "$(name_entry_row "")" && pass "$where: a click on the notice starts the next game" ||
        fail "$where: after a click on the notice: '$(read_at 288 376 34)'"
    click 400 412
    rest
    eventually shows_not 288 376 34 "$(name_entry_row "")" || fail "$where: the Begin row of the next game"
    local before after stepped="" d
    before=$(map_picture)
    for d in "1 0" "-1 0" "0 1" "0 -1" "1 1" "-1 -1" "1 -1" "-1 1"; do
        set -- $d
        click $(((32 + $1) * 16 + 8)) $(((22 + $2) * 16 + 8))
        rest
        map_changed() { [ "$(map_picture)" != "$before" ]; }
        eventually_briefly map_changed && { stepped="$d"; break; }
    done
    [ -n "$stepped" ] && pass "$where: the next game's first step, by a click beside the hero ($stepped)" ||
        fail "$where: no click beside the hero took a step"
    stop_watch
    quit_by_mouse
}

start_x
start_wm
build_xshot
scale=1
where="in the window"
play_by_mouse
scale=2
where="fullscreen at 2x"
play_by_mouse

# The watch itself sees keys: one typed on a window it watches is counted.
fresh_player_folder
scale=1
start
xdotool key --window "$wid" shift
sleep 0.3
touch "$work/stop"
wait "$watch_pid"
[ "$(cat "$work/keys")" != "keys 0" ] && pass "the watch counts a key typed: $(cat "$work/keys")" ||
    fail "the watch missed a key typed on the window"
xshot_quit() { "$work/xshot" --close "$wid"; wait_exit 10; }
xshot_quit
finish

#!/usr/bin/env bash
# The mouse in the real program, on walk_save's laid-out game (the hero at the west end of a
# corridor, the staircase down 28 cells east): a click on the panel's "i) inventory" opens the
# use list and a click on its first line wears or takes off the dagger; a click on a seen cell
# eight cells down the corridor travels there. Then the same clicks in fullscreen on a
# 2560x1440 screen, at twice the window's points, land on the same things (the travel back
# west, as a boar would stop it further east). Between the two, the wheel scrolls the history.
# Usage: pointer.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
XVFB_SCREEN=2560x1440x24
. "$src/tests/e2e/x_session.bash"

hero_row() { read_text 0 352 64; }         # the map view's row of the hero (22 of 45)
box_title() { read_text 64 280 57; }       # the use list's first row
first_line() { read_text 64 312 57; }      # its first item
# click X Y: a left click at the window's point (X, Y) times `scale`; in fullscreen the window
# is then put back to read the picture (xshot reads glyphs at 1x), and made fullscreen again.
click() {
    xdotool mousemove --window "$wid" $(($1 * scale)) $(($2 * scale)) click 1
    sleep 0.3
    [ "$scale" = 1 ] && return
    xdotool mousemove --window "$wid" 0 0 # off the map: no look line over the picture read
    keys F11
    wait_geometry 1280x720 || fail "F11: the window is $(geometry), not 1280x720"
}
# unread: back to fullscreen after a click's picture was read
unread() {
    [ "$scale" = 1 ] && return
    keys F11
    wait_geometry 2560x1440 || fail "F11: the window is $(geometry), not 2560x1440"
}
# stairs_column: where the staircase stands on the hero's row (the hero is at column 32).
stairs_column() {
    local row
    row=$(hero_row)
    row=${row%%>*}
    echo "${#row}"
}

# The clicks at one scale; `where` names it; the hero travels `east` cells (west when negative).
play_clicks() {
    local where="$1" east="$2" before after column
    click 1072 600 # "i) inventory", row 37 of the panel
    [[ "$(box_title)" == "+-----"*"Use Item"* ]] && pass "$where: a click on i) inventory opens it" ||
        fail "$where: after a click on i) inventory the box reads '$(box_title)'"
    before=$(first_line)
    unread
    click 240 320
    after=$(first_line)
    unread
    [ "${before:0:50}" = "${after:0:50}" ] && [ "$before" != "$after" ] &&
        pass "$where: a click on the first line wears or takes off its item" ||
        fail "$where: the first line was '$before' and is '$after' after a click on it"
    keys Escape
    [ "$scale" = 1 ] || { xdotool mousemove --window "$wid" 0 0; keys F11; wait_geometry 1280x720; }
    column=$(stairs_column)
    unread
    click $(((32 + east) * 16 + 8)) $((22 * 16 + 8))
    sleep 1
    [ "$(stairs_column)" = $((column - east)) ] && pass "$where: a click on a seen cell travels there" ||
        fail "$where: the staircase was at column $column and is at $(stairs_column) after the click"
}

start_x
start_wm
build_xshot
export XDG_DATA_HOME="$work/data"
"$(dirname "$game")/walk_save" >/dev/null || { echo "walk_save wrote no save" >&2; exit 1; }
start_game "$game"
wait_window

scale=1
play_clicks "in the window" 8

# The wheel: turned away from the player it opens the history three rows up from the newest,
# turned back it scrolls down to it. Forty waits fill more than the box's page.
keys $(printf 'period %.0s' $(seq 40))
history_foot() { read_text 32 656 76 | sed -n 's/.* lines \([0-9]*\)-\([0-9]*\) of \([0-9]*\) .*/\1 \2 \3/p'; }
xdotool mousemove --window "$wid" 400 300 click 4
sleep 0.3
read -r first last count <<<"$(history_foot)"
if [ -n "${count:-}" ] && [ "$count" -gt 40 ] && [ "$last" = $((count - 3)) ]; then
    pass "the wheel opens the history three rows up"
else
    fail "after a wheel turn the history's foot reads '$(read_text 32 656 76)'"
fi
xdotool click 5
sleep 0.3
read -r first last count <<<"$(history_foot)"
[ -n "${count:-}" ] && [ "$last" = "$count" ] && pass "turned back, it scrolls down to the newest" ||
    fail "after the wheel back the history's foot reads '$(read_text 32 656 76)'"
keys Escape

keys F11
wait_geometry 2560x1440 || fail "F11: the window is $(geometry), not 2560x1440"
scale=2
play_clicks "fullscreen at 2x" -7 # back west: a boar comes into view further east
[ "$(stairs_column)" = 59 ] && pass "back in the window, the hero stands where the clicks took it" ||
    fail "back in the window the staircase is at column $(stairs_column), not 59"

keys q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y: exit status $status"
finish

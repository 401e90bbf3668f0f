#!/usr/bin/env bash
# A forged save, with a valid checksum, of a game no play can reach (health 100040 of 40; a
# Healing Orb in the weapon slot) is refused by the real program: it is set aside byte for
# byte as save.bad, a new game begins at the name entry, and that game, played and left with
# q y, is resumed at the next start without complaint.
# Usage: forged_save.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

forger="$(dirname "$game")/forged_save"

# The log's five rows, as wide as the map (a longer line is cut there).
log_lines() {
    shot log text:0,0,64 text:0,16,64 text:0,32,64 text:0,48,64 text:0,64,64 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}

expect_log() { # expect_log WHAT LINE: a row that is LINE, or LINE's first 64 columns
    local shown
    shown=$(printf '%s' "${2:0:64}" | sed 's/ *$//')
    if log_lines | grep -qxF "$shown"; then pass "$1"; else
        fail "$1: no log line '$2'; the log reads:"
        log_lines | sed 's/^/    /' >&2
    fi
}

name_box_up() { [ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ]; }

start() {
    start_game "$game"
    wait_window
}

start_x
build_xshot

# forged KIND WHY: WHY is a part of the reason standard error must give.
forged() {
    local kind="$1" why="$2"
    fresh_player_folder
    local save
    save=$("$forger" "$kind") || { fail "$kind: forged_save wrote no save"; return; }
    cp "$save" "$work/forged-$kind"

    start
    name_box_up && pass "$kind: a new game's name entry opens" ||
        fail "$kind: no name entry over the forged save"
    [ -e "$save" ] && fail "$kind: the forged save is still in place" ||
        pass "$kind: the forged save is moved away"
    cmp -s "$save.bad" "$work/forged-$kind" && pass "$kind: it is kept as save.bad, byte for byte" ||
        fail "$kind: save.bad is not the forged file"
    grep -qF "could not be read: its record is unsound: " "$work/err" &&
        grep -qF "$why" "$work/err" &&
        grep -qF "a new game begins; the old file was kept as $save.bad." "$work/err" &&
        pass "$kind: standard error says why, and where the file was kept" ||
        fail "$kind: standard error: $(cat "$work/err")"
    keys a n n Return
    expect_log "$kind: the log says the old file was kept" \
        "The saved game could not be read, so a new game begins; the old file was kept as save.bad."
    keys Right Down Left Up period
    [ "$(read_text 1024 416 16)" = "| Ann          |" ] && pass "$kind: the new hero is named" ||
        fail "$kind: the panel's name row: '$(read_text 1024 416 16)'"
    keys q y
    wait_exit 10
    [ "$status" = 0 ] && pass "$kind: q, y ends with status 0" || fail "$kind: q, y: status $status"
    [ -s "$save" ] && pass "$kind: the new game is saved" || fail "$kind: no save after q, y"

    start
    name_box_up && fail "$kind: the next start opened the name entry" ||
        pass "$kind: the next start opens no name entry"
    expect_log "$kind: the next start greets the new hero" "Welcome back, Ann."
    [ -s "$work/err" ] && fail "$kind: the next start complained: $(cat "$work/err")" ||
        pass "$kind: the next start says nothing on standard error"
    [ -e "$save.bad.2" ] && fail "$kind: the new game's save was set aside too" ||
        pass "$kind: no other file was set aside"
    keys q y
    wait_exit 10
    [ "$status" = 0 ] || fail "$kind: the second q, y: status $status"
}

forged health "hp is 100040"
forged orb "slot_class 1, not 0"

finish

#!/usr/bin/env bash
# F2: the looks in turn (high contrast, red-green, blue-yellow, the default again), kept in the
# player's settings file between runs; without a player folder it still works, for the run alone.
# Usage: look.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# The brightest colour of the panel's "| i) inventory |" row: the panel's text colour.
panel_color() { shot panel 1024,592,256,16 | awk '{print $3}'; }
DEFAULT_PANEL=595959 # grey 0.35
HIGH_PANEL=CCCCCC    # grey 0.8
COLOUR_BLIND_PANEL=999999 # grey 0.6, in both colour-blind looks

# expect_panel COLOUR PASSED WHEN: the panel's text is COLOUR within five seconds (a loaded
# machine may draw the frame late); else WHEN is told with its colour.
expect_panel() {
    local got tries=0
    got=$(panel_color)
    while [ "$got" != "$1" ] && [ $tries -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
        got=$(panel_color)
    done
    [ "$got" = "$1" ] && pass "$2" || fail "$3 the panel is $got"
}

start_x
build_xshot
export XDG_DATA_HOME="$work/data"

start_game "$game"
wait_window
expect_panel "$DEFAULT_PANEL" "the first run starts in the default look" "in the first run,"
keys F2
expect_panel "$HIGH_PANEL" "F2 turns the high-contrast look on" "after F2"
[ "$(read_text 288 376 34)" = "$(name_entry_row '')" ] ||
    fail "F2 reached the name entry: '$(read_text 288 376 34)'"
quit_game
grep -qx "high_contrast=1" "$XDG_DATA_HOME/ash-moors/settings" ||
    fail "the settings file holds '$(cat "$XDG_DATA_HOME/ash-moors/settings" 2>&1)'"

start_game "$game"
wait_window
expect_panel "$HIGH_PANEL" "the next run starts in the high-contrast look" "after a restart"
keys F2
expect_panel "$COLOUR_BLIND_PANEL" "F2 again gives the red-green look" "after F2 again"
quit_game
grep -qx "colour_blind=red_green" "$XDG_DATA_HOME/ash-moors/settings" ||
    fail "the settings file holds '$(cat "$XDG_DATA_HOME/ash-moors/settings" 2>&1)'"

start_game "$game"
wait_window
expect_panel "$COLOUR_BLIND_PANEL" "the next run starts in the red-green look" "after a restart"
keys F2
sleep 0.3
grep -qx "colour_blind=blue_yellow" "$XDG_DATA_HOME/ash-moors/settings" &&
    pass "F2 once more gives the blue-yellow look" ||
    fail "after a third F2 the settings file holds '$(cat "$XDG_DATA_HOME/ash-moors/settings" 2>&1)'"
keys F2
expect_panel "$DEFAULT_PANEL" "and F2 after it the default look" "after a fourth F2"
quit_game

start_game "$game"
wait_window
expect_panel "$DEFAULT_PANEL" "and the run after starts in the default look" "after the second restart"
quit_game

# A settings file that is not ours: too large, or garbage. The default look, and a word why.
head -c 100000 /dev/urandom >"$XDG_DATA_HOME/ash-moors/settings"
start_game "$game"
wait_window
expect_panel "$DEFAULT_PANEL" "a broken settings file leaves the default look" "with a broken settings file"
quit_game "with a broken settings file"
grep -q "settings" "$work/err" && pass "and says so: $(grep settings "$work/err")" ||
    fail "nothing said of the broken settings file"

# No player folder at all: XDG_DATA_HOME under a plain file, HOME that file. F2 writes nothing,
# not even in the working folder.
touch "$work/plain"
export XDG_DATA_HOME="$work/plain/data"
mkdir "$work/cwd"
HOME="$work/plain" start_game "$game" "$work/cwd"
wait_window
keys F2
expect_panel "$HIGH_PANEL" "without a player folder F2 still works" "without a player folder, after F2"
quit_game "without a player folder"
[ -z "$(ls -A "$work/cwd")" ] && pass "and writes nothing in the working folder" ||
    fail "without a player folder the working folder got: $(ls -A "$work/cwd")"
[ -s "$work/plain" ] && fail "the plain file in the way was written" || true

finish

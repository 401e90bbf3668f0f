#!/usr/bin/env bash
# F2: the high-contrast look, kept in the player's settings file between runs; without a
# player folder it still works, for the run alone.
# Usage: look.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# The brightest colour of the panel's "| i) inventory |" row: the panel's text colour.
panel_color() { shot panel 1024,592,256,16 | awk '{print $3}'; }
DEFAULT_PANEL=595959 # grey 0.35
HIGH_PANEL=CCCCCC    # grey 0.8

start_x
build_xshot
export XDG_DATA_HOME="$work/data"

start_game "$game"
wait_window
[ "$(panel_color)" = "$DEFAULT_PANEL" ] && pass "the first run starts in the default look" ||
    fail "the first run's panel is $(panel_color)"
keys F2
[ "$(panel_color)" = "$HIGH_PANEL" ] && pass "F2 turns the high-contrast look on" ||
    fail "after F2 the panel is $(panel_color)"
[ "$(read_text 288 376 34)" = "$(name_entry_row '')" ] ||
    fail "F2 reached the name entry: '$(read_text 288 376 34)'"
quit_game
grep -qx "high_contrast=1" "$XDG_DATA_HOME/ash-moors/settings" ||
    fail "the settings file holds '$(cat "$XDG_DATA_HOME/ash-moors/settings" 2>&1)'"

start_game "$game"
wait_window
[ "$(panel_color)" = "$HIGH_PANEL" ] && pass "the next run starts in the high-contrast look" ||
    fail "after a restart the panel is $(panel_color)"
keys F2
[ "$(panel_color)" = "$DEFAULT_PANEL" ] && pass "F2 again turns it off" ||
    fail "after F2 again the panel is $(panel_color)"
quit_game

start_game "$game"
wait_window
[ "$(panel_color)" = "$DEFAULT_PANEL" ] && pass "and the run after starts in the default look" ||
    fail "after the second restart the panel is $(panel_color)"
quit_game

# A settings file that is not ours: too large, or garbage. The default look, and a word why.
head -c 100000 /dev/urandom >"$XDG_DATA_HOME/ash-moors/settings"
start_game "$game"
wait_window
[ "$(panel_color)" = "$DEFAULT_PANEL" ] && pass "a broken settings file leaves the default look" ||
    fail "with a broken settings file the panel is $(panel_color)"
quit_game "with a broken settings file"
grep -q "settings" "$work/err" && pass "and says so: $(grep settings "$work/err")" ||
    fail "nothing said of the broken settings file"

# No player folder at all: XDG_DATA_HOME under a plain file.
touch "$work/plain"
export XDG_DATA_HOME="$work/plain/data"
start_game "$game"
wait_window
keys F2
[ "$(panel_color)" = "$HIGH_PANEL" ] && pass "without a player folder F2 still works" ||
    fail "without a player folder, after F2 the panel is $(panel_color)"
quit_game "without a player folder"

finish

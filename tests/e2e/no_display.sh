#!/usr/bin/env bash
# A start that finds no screen touches none of the player's files: with a game saved, --new
# (which would set the save aside) and --new --seed end with status 1 and "No display available"
# before anything is moved, whether DISPLAY is unset or names a server that is not there; the
# saved game then goes on as it was, and --new with a display sets it aside.
# Usage: no_display.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

folder() { echo "$XDG_DATA_HOME/ash-moors"; }

start_x
build_xshot
# A game of Bob's, a few steps in, left with q and y: a save.
start_game "$game"
wait_window
keys b o b Return Right Right period
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the first game ended with status $status"
[ -s "$(folder)/save" ] || { fail "no save after q, y"; finish; }
cp -p "$(folder)/save" "$work/save.before"
ls -l --time-style=full-iso "$(folder)" >"$work/folder.before"

# A display number with no server behind it, far above those the tests' servers take.
absent=$((4000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done

# The environment a case runs in: ENV... for env(1).
cases=(
    "unset DISPLAY|-u DISPLAY"
    "DISPLAY names no server|DISPLAY=:$absent"
)
for row in "${cases[@]}"; do
    what=${row%%|*}
    environment=${row#*|}
    for args in "--new" "--new --seed 7"; do
        # shellcheck disable=SC2086 # both are lists of words
        env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $environment "$game" $args \
            >"$work/out" 2>"$work/err" </dev/null
        status=$?
        [ "$status" = 1 ] && pass "$what, $args: status 1" ||
            fail "$what, $args: status $status, not 1"
        grep -q "No display available" "$work/err" && pass "$what, $args: $(grep "No display" "$work/err" | cut -c1-100)..." ||
            fail "$what, $args: stderr does not say there is no display: $(cat "$work/err")"
        grep -q sizeof "$work/out" && fail "$what, $args: the game started"
        cmp -s "$work/save.before" "$(folder)/save" || fail "$what, $args: the save changed"
        [ -e "$(folder)/save.abandoned" ] && fail "$what, $args: the save was set aside"
        ls -l --time-style=full-iso "$(folder)" | cmp -s - "$work/folder.before" ||
            fail "$what, $args: the player's folder changed: $(ls "$(folder)")"
    done
done

# The saved game is still Bob's: the next start resumes it, with no name entry.
start_game "$game"
wait_window
[ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ] &&
    fail "after the refused starts the game asks for a name: the save was lost" ||
    pass "after the refused starts the saved game goes on"
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the resumed game ended with status $status"
cp -p "$(folder)/save" "$work/save.before"

# With the screen there, --new sets the saved game aside whole and opens the name entry.
start_game "$game" "$work" --new
wait_window
cmp -s "$work/save.before" "$(folder)/save.abandoned" &&
    pass "with a display, --new sets the saved game aside as save.abandoned" ||
    fail "with a display, --new left no whole save.abandoned"
[ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ] &&
    pass "with a display, --new asks for a name" || fail "with a display, --new asks for no name"
quit_game
finish

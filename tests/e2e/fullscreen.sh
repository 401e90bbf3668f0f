#!/usr/bin/env bash
# The window on a 2560x1440 screen under a window manager: F11 and Alt+Enter toggle desktop
# fullscreen, where the 1280x720 picture is shown at exactly twice its size (every 2x2 block of
# the screen one pixel of the windowed picture); back in the window it is the picture it was.
# Usage: fullscreen.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
XVFB_SCREEN=2560x1440x24
. "$src/tests/e2e/x_session.bash"

# compare_shot NAME: a screenshot NAME against the windowed one; sets `scale` (how many screen
# pixels a side one picture pixel takes) and `differing` (pixels that are not theirs).
compare_shot() {
    shot "$1" >/dev/null
    read -r _ scale differing <<<"$("$work/xshot" --scaled "$work/windowed.png" "$work/$1.png")"
}

start_x
start_wm
build_xshot
export XDG_DATA_HOME="$work/data"
start_game "$game"
wait_window
keys b o b
[ "$(geometry)" = 1280x720 ] || fail "the window opens at $(geometry), not 1280x720"
shot windowed >/dev/null

for toggle in F11 alt+Return; do
    keys "$toggle"
    if ! wait_geometry 2560x1440; then
        fail "$toggle: the window is $(geometry), not the whole 2560x1440 screen"
        continue
    fi
    sleep 0.3
    compare_shot fullscreen
    [ "$scale" = 2 ] && [ "$differing" = 0 ] &&
        pass "$toggle: fullscreen at 2560x1440 shows the picture at exactly twice its size" ||
        fail "$toggle: at scale ${scale:-?}, ${differing:-?} pixels are not their 1280x720 pixel"
    keys "$toggle"
    wait_geometry 1280x720 || fail "$toggle again: the window is $(geometry), not 1280x720"
    sleep 0.3
    compare_shot back
    [ "$scale" = 1 ] && [ "$differing" = 0 ] &&
        pass "$toggle again: back in the window, the same picture" ||
        fail "$toggle again: ${differing:-?} pixels differ from the windowed picture"
done
# The toggles passed no key to the name entry: Return there would have started play.
[ "$(read_text 288 376 34)" = "$(name_entry_row Bob)" ] &&
    pass "the name entry kept its name through the toggles" ||
    fail "the name entry reads '$(read_text 288 376 34)'"

quit_game
finish

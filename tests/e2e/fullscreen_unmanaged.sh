#!/usr/bin/env bash
# F11 and Alt+Enter on a 2560x1440 screen with no window manager: nothing makes the window
# larger, so it stays 1280x720 and must still show the whole picture, the one it showed before,
# at each toggle and back (SDL alone believes the window took the screen's size).
# Usage: fullscreen_unmanaged.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
XVFB_SCREEN=2560x1440x24
. "$src/tests/e2e/x_session.bash"

start_x
build_xshot
start_game "$game"
wait_window
keys b o b
[ "$(geometry)" = 1280x720 ] || fail "the window opens at $(geometry), not 1280x720"
shot windowed >/dev/null

# same_picture WHAT: the window's screenshot against the windowed one, pixel for pixel.
same_picture() {
    shot now >/dev/null
    local scale differing
    read -r _ scale differing <<<"$("$work/xshot" --scaled "$work/windowed.png" "$work/now.png")"
    [ "$(geometry)" = 1280x720 ] && [ "$scale" = 1 ] && [ "$differing" = 0 ] &&
        pass "$1: the window is 1280x720 and shows the whole picture" ||
        fail "$1: the window is $(geometry), at scale ${scale:-?} ${differing:-?} pixels differ"
}

for toggle in F11 alt+Return; do
    keys "$toggle"
    sleep 0.5 # SDL waits a tenth of a second for a window manager; none comes
    same_picture "$toggle"
    # The panel's own text, read back at its place: the picture is not a corner of a larger one.
    [ "$(read_text 288 376 34)" = "$(name_entry_row Bob)" ] &&
        pass "$toggle: the name entry reads at its place" ||
        fail "$toggle: the name entry reads '$(read_text 288 376 34)'"
    keys "$toggle"
    sleep 0.5
    same_picture "$toggle again"
done

quit_game
finish

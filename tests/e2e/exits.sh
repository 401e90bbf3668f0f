#!/usr/bin/env bash
# How the real program ends under X: closing its window (status 0), a missing or damaged level
# template (status 1 and the loader's reason on standard error, after the error box), and a
# missing atlas, with which the game still runs. The broken data folders are copies made here;
# the program's own data folder is only read.
# Usage: exits.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# A copy of the program beside a copy of its data folder, less the file named.
copy_without() {
    local dir="$work/copy-${1%.png}"
    mkdir -p "$dir"
    cp "$game" "$dir/"
    cp -rL "$(dirname "$game")/data" "$dir/data"
    rm "$dir/data/$1"
    echo "$dir/$(basename "$game")"
}

start_x
build_xshot

# The window's close button.
start_game "$game"
wait_window
keys a Return Right
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] && pass "closing the window ends with status 0" ||
    fail "closing the window: exit status $status"

# Broken templates: missing, and damaged so that the reason is long and the box wide. Each ends
# with status 1 and its reason, naming the file, on standard error. Each starts with a new
# player's folder: the game closed above was saved, and a resumed game needs no template.
fresh_player_folder
start_game "$(copy_without sand_tunnels.png)"
dismiss_error_box
[ "$status" = 1 ] && pass "a missing template ends with status 1 (error box answered: $box_seen)" ||
    fail "a missing template: exit status $status"
grep -q "sand_tunnels.png: can't fopen" "$work/err" && pass "the loader's reason on standard error" ||
    fail "no \"sand_tunnels.png: can't fopen\" on standard error: $(cat "$work/err")"

# The copy's folder is named at length, so that the box grows past a thousand pixels.
long_copy="$work/a-copy-of-the-game-in-a-folder-with-a-rather-long-name-to-widen-the-box"
mkdir -p "$long_copy"
cp "$game" "$long_copy/" && cp -rL "$(dirname "$game")/data" "$long_copy/data"
for cut in 29 -12; do
    head -c "$cut" "$src/data/woods.png" >"$long_copy/data/woods.png"
    fresh_player_folder
    start_game "$long_copy/$(basename "$game")"
    dismiss_error_box
    [ "$status" = 1 ] &&
        pass "woods.png cut by head -c $cut ends with status 1 (error box answered: $box_seen)" ||
        fail "woods.png cut by head -c $cut: exit status $status"
    grep -q "woods.png: the file is cut short or damaged" "$work/err" &&
        pass "its reason: $(cut -c1-60 "$work/err" | head -n1)..." ||
        fail "woods.png cut by head -c $cut: no reason on standard error: $(cat "$work/err")"
done

# A missing atlas: nothing is reported and the game runs, drawing no glyphs.
start_game "$(copy_without terminal8x8_gs_ro.png)"
wait_window
keys b Return Right period
if kill -0 "$game_pid" 2>/dev/null; then pass "the game runs without its atlas"; else
    fail "the game ended without its atlas: $(cat "$work/err")"
fi
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "without the atlas q, y still ends with status 0" ||
    fail "without the atlas: exit status $status"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

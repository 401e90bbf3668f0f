#!/usr/bin/env bash
# `cmake --install` under a temporary prefix lays out exactly the files that ship, and the
# installed program finds its data wherever the tree was moved, from any working directory:
# under Xvfb its window opens and closing it ends with status 0. Which folder it reads is shown
# by taking a level template away: from the installed tree, from a data folder beside the
# program (which comes first), and from everywhere (status 1 and the loader's reason on
# standard error, as for any missing template).
# Usage: install.sh <build-dir> <source-dir> <version> <built-for data folder>
set -u
build=$(realpath "$1")
src=$(realpath "$2")
game="$build/ash-moors" # xshot is found beside it
. "$src/tests/e2e/x_session.bash"
export XDG_DATA_HOME="$work/xdg"
mkdir -p "$work/xdg" "$work/elsewhere"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }

# Exactly these files, by the GNU install directories and Debian's places for games.
expected=$(
    {
        echo games/ash-moors
        for f in "$src"/data/*.png; do echo "share/games/ash-moors/$(basename "$f")"; done
        echo share/games/ash-moors/icons/ash-moors-64.png
        echo share/applications/ash-moors.desktop
        for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/ash-moors.png"; done
        echo share/metainfo/example.c_seed_903e6721.ash_moors.metainfo.xml
        echo share/man/man6/ash-moors.6.gz
        echo share/doc/ash-moors/copyright
        echo share/doc/ash-moors/changelog.gz
    } | sort
)
laid_out=$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$laid_out" = "$expected" ] && pass "the install tree holds exactly the $(echo "$expected" | wc -l) files that ship" ||
    fail "the install tree differs: $(diff <(echo "$expected") <(echo "$laid_out"))"
[ -x "$work/prefix/games/ash-moors" ] || fail "the installed program is not executable"
# The window's icon is the desktop's 64x64 one, through a relative link: one file for both.
window_icon="$work/prefix/share/games/ash-moors/icons/ash-moors-64.png"
[ -L "$window_icon" ] && [ "$(readlink "$window_icon" | cut -c1)" != / ] &&
    cmp -s "$window_icon" "$src/data/icons/ash-moors-64.png" ||
    fail "the window's icon is no relative link to the desktop's 64x64 icon"
gzip -t "$work/prefix/share/man/man6/ash-moors.6.gz" || fail "the manual page is not gzip"
# The tree as AppStream's tools read it: metadata, desktop entry and icons together.
out=$(appstreamcli validate-tree --no-net "$work/prefix" 2>&1) ||
    fail "appstreamcli validate-tree: $out"
echo "$out" | grep '^[EW]:' && fail "appstreamcli validate-tree warns"

# The built-for prefix would answer for a moved tree if it had the game's data.
built_for=$4
[ -d "$built_for" ] && echo "note: $built_for exists on this machine; the moved tree is still told apart by its missing file"

mv "$work/prefix" "$work/moved"
prog="$work/moved/games/ash-moors"
start_x
build_xshot

start_game "$prog" "$work/elsewhere"
wait_window
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] && grep -q "^sizeof(struct game)" "$work/out" &&
    pass "the moved tree runs from another working directory; closing it ends with 0" ||
    fail "the moved tree: status $status, stdout $(cat "$work/out"), stderr $(cat "$work/err")"

# A run that must fail on a missing level template: no display is needed for that, so SDL's
# offscreen driver is used and no error box waits for a click.
fails_on_template() {
    local what="$1" program="$2"
    (cd "$work/elsewhere" && env -u DISPLAY SDL_VIDEODRIVER=offscreen timeout 30 "$program" \
        >"$work/fail.out" 2>"$work/fail.err")
    local s=$?
    [ "$s" = 1 ] && grep -q "can't fopen" "$work/fail.err" &&
        pass "$what: status 1 and \"can't fopen\" on standard error" ||
        fail "$what: status $s, stderr $(cat "$work/fail.err")"
}

data="$work/moved/share/games/ash-moors"
mv "$data/sand_tunnels.png" "$work/sand_tunnels.png"
fails_on_template "the installed tree without a template" "$prog"
mv "$work/sand_tunnels.png" "$data/sand_tunnels.png"

cp -r "$data" "$work/moved/games/data"
rm "$work/moved/games/data/woods.png"
fails_on_template "a data folder beside the program, before the installed one" "$prog"
rm -r "$work/moved/games/data"

mkdir "$work/alone"
cp "$prog" "$work/alone/"
if [ -d "$built_for" ]; then
    echo "note: not run without any data folder, as $built_for exists here"
else
    fails_on_template "no data folder anywhere" "$work/alone/ash-moors"
fi

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "install: ok"

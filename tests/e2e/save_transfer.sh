#!/usr/bin/env bash
# Saves carried between machines: --export writes the saved game out byte for byte, and says so
# when none is saved; --import refuses a table of bad files (empty, text, cut short, a changed
# byte, a folder, a missing file) with the reason, leaving every file of the player's folder as
# it was, and refuses while the game runs; a good save (also one of the format before) is
# installed byte for byte, the save before set aside as save.replaced, then save.replaced.2.
# No display is needed.
# Usage: save_transfer.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
. "$src/tests/e2e/checks.bash"
# Every file of the player's folder with its bytes' checksum, but the empty lock file.
folder_state() {
    (cd "$XDG_DATA_HOME/ash-moors" && find . -type f ! -name lock -print0 | sort -z | xargs -0 md5sum)
}

# Two players: "there" makes the saves carried over to "here".
export XDG_DATA_HOME="$work/there"
"$(dirname "$game")/walk_save" >/dev/null || fail "walk_save could not write its save"
walk="$XDG_DATA_HOME/ash-moors/save"
run_game --export "$work/walk.save"
[ "$status" = 0 ] && cmp -s "$work/walk.save" "$walk" && pass "--export writes the save byte for byte" ||
    fail "--export: status $status, $err"

export XDG_DATA_HOME="$work/here"
run_game --export "$work/none.save"
[ "$status" = 1 ] && [[ "$err" == *"no game is saved"* ]] && ! [ -e "$work/none.save" ] &&
    pass "--export without a save: status 1, told, nothing written" || fail "--export without a save: $status, $err"
"$(dirname "$game")/brink_save" >/dev/null || fail "brink_save could not write its save"
here="$XDG_DATA_HOME/ash-moors"
cp "$here/save" "$work/brink.save"

: >"$work/empty"
echo "not a save at all" >"$work/text"
head -c 40 "$work/walk.save" >"$work/cut"
cp "$work/walk.save" "$work/changed"
size=$(stat -c %s "$work/changed")
printf '\xff' | dd of="$work/changed" bs=1 seek=$((size / 2)) conv=notrunc status=none
mkdir "$work/folder"
before=$(folder_state)
for bad in empty text cut changed folder missing; do
    run_game --import "$work/$bad"
    if [ "$status" = 1 ] && [[ "$err" == *"is refused: "*"Nothing was changed."* ]] &&
        [ "$(folder_state)" = "$before" ]; then
        pass "--import refuses the $bad file: ${err#ash-moors: }"
    else
        fail "--import of the $bad file: status $status, $err"
    fi
done

# The running game holds the player's lock (here this shell holds it, as the game would).
exec 8>"$here/lock"
flock 8
run_game --import "$work/walk.save"
[ "$status" = 1 ] && [[ "$err" == *"running"*"Nothing was changed."* ]] &&
    [ "$(folder_state)" = "$before" ] &&
    pass "--import while the game runs: refused, nothing changed" || fail "--import while running: $status, $err"
exec 8>&-

run_game --import "$work/walk.save"
[ "$status" = 0 ] && cmp -s "$here/save" "$work/walk.save" && cmp -s "$here/save.replaced" "$work/brink.save" &&
    pass "--import installs the save byte for byte; the one before is save.replaced" ||
    fail "--import: status $status, $out, $err"
run_game --import "$src/tests/save/fixtures/version1.save"
[ "$status" = 0 ] && cmp -s "$here/save.replaced.2" "$work/walk.save" &&
    pass "a save of the format before is taken too; the one before is save.replaced.2" ||
    fail "--import of the format before: status $status, $err"
run_game --export "$work/again.save"
[ "$status" = 0 ] && cmp -s "$work/again.save" "$here/save" && pass "and exported again" ||
    fail "--export after --import: status $status, $err"

for args in "--import $work/walk.save --new" "--export $work/x --records" "--import" \
    "--import $work/walk.save --export $work/x"; do
    # shellcheck disable=SC2086
    run_game $args
    [ "$status" = 2 ] || fail "$args: status $status, not 2"
done

finish

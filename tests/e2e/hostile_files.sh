#!/usr/bin/env bash
# Files in the player's folder that are not what they claim: a FIFO or a device where the
# records or the settings belong never block the program, and a link planted where the game
# writes never lets it write through to the link's target.
# Usage: hostile_files.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

folder() { echo "$XDG_DATA_HOME/ash-moors"; }

# The player's folder made as the game makes it, empty.
new_folder() {
    fresh_player_folder
    mkdir -p "$(folder)"
}

# records_refused WHAT [SAID]: --records ends at once with status 1 and says SAID (by default
# that the file is no regular one).
records_refused() {
    timeout 20 "$game" --records >"$work/records.out" 2>"$work/records.err"
    local status=$?
    [ "$status" = 124 ] && { fail "--records with $1 hangs"; return; }
    [ "$status" = 1 ] && pass "--records with $1 ends with status 1" ||
        fail "--records with $1: status $status"
    grep -qF "${2:-records is not a regular file}" "$work/records.err" &&
        pass "and says: $(cat "$work/records.err")" ||
        fail "--records with $1 says: $(cat "$work/records.err" "$work/records.out")"
}

name_box_up() { [ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ]; }

# (a) and (b): the records a FIFO, then a link to an endless device.
new_folder
mkfifo "$(folder)/records"
records_refused "a FIFO for the records"
[ -p "$(folder)/records" ] && pass "the FIFO is left where it was" || fail "the FIFO is gone"

new_folder
ln -s /dev/zero "$(folder)/records"
records_refused "the records a link to /dev/zero" "records: it is a symbolic link, not a regular file"

start_x
build_xshot

# (c) The settings a FIFO: the game starts in its default look all the same.
new_folder
mkfifo "$(folder)/settings"
start_game "$game"
wait_window
pass "with a FIFO for the settings the window appears"
quit_game "with a FIFO for the settings"
[ -p "$(folder)/settings" ] && pass "the settings FIFO is still there" ||
    fail "the settings FIFO was replaced"
grep -q "settings is not a regular file" "$work/err" &&
    pass "the settings FIFO is named: $(grep settings "$work/err")" ||
    fail "nothing said of the settings FIFO: $(cat "$work/err")"

# (d) A link planted at the old temporary name of the save, pointing out of the folder.
new_folder
outside="$work/outside-file"
printf 'not the game'"'"'s to change\n' >"$outside"
kept=$(md5sum <"$outside")
ln -s "$outside" "$(folder)/save.new"
start_game "$game"
wait_window
keys a d a Return Right Down period
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "q, y with a link at save.new ends with status 0" ||
    fail "q, y with a link at save.new: status $status"
[ "$(md5sum <"$outside")" = "$kept" ] && pass "the link's target is unchanged" ||
    fail "the link's target was written: $(head -c 80 "$outside" | od -c | head -n 2)"
[ -f "$(folder)/save" ] && [ ! -L "$(folder)/save" ] && pass "the save is a regular file" ||
    fail "the save is: $(ls -l "$(folder)/save" 2>&1)"
start_game "$game"
wait_window
name_box_up && fail "the next start opened the name entry" ||
    pass "the next start goes on with the saved game"
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the second q, y: status $status"
[ -f "$(folder)/save" ] && pass "the save is still kept" || fail "no save after the second run"

# (e) The records a link out of the folder: a death appends nothing to the target.
new_folder
printf 'a diary\n' >"$outside"
kept=$(md5sum <"$outside")
ln -s "$outside" "$(folder)/records"
"$(dirname "$game")/brink_save" >/dev/null || fail "brink_save could not write its save"
start_game "$game"
wait_window
keys period
[ "$(read_text 256 280 33)" = "+---------- Game over ----------+" ] &&
    pass "one turn later the hero is dead" || fail "no game-over notice"
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] || fail "closing on the game-over notice: status $status"
[ "$(md5sum <"$outside")" = "$kept" ] && pass "nothing was appended to the records' target" ||
    fail "the records' target changed: $(cat "$outside")"
grep -q "could not be added to the records: .*records" "$work/err" &&
    pass "the refusal is told: $(grep "records" "$work/err")" ||
    fail "nothing said of the linked records: $(cat "$work/err")"
[ -L "$(folder)/records" ] && pass "the link is left as it was" || fail "the link is gone"

finish

#!/usr/bin/env bash
# The Windows build under Wine (Debian's, a private WINEPREFIX) and a private Xvfb: the window
# opens on the name entry showing the glyphs the Linux build shows in the same cells, and so does
# a played screen; a game played by keys and left with q y goes on at the next start, at the same
# turn, in the player's folder under %APPDATA%; a second copy beside a running one is refused;
# the autosave of turn 100 is written by the save writer's thread while the game runs;
# F2's look is kept in the settings; a save of the Linux build's goes on, and a death there is
# kept in the records and the morgue; and ash-moors.exe --replay FILE --check prints what the
# Linux build prints for recordings the Linux build made (a won and a lost quest) and for the
# Windows game's own recording. Skipped
# (77) when the Windows build is missing.
# Usage: wine.sh <path-to-linux-ash-moors> <source-dir> <folder-of-ash-moors.exe>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
exe="$3/ash-moors.exe"
[ -f "$exe" ] || { echo "no Windows build at $exe (scripts/windows.sh makes it)"; exit 77; }
exe=$(realpath "$exe")
. "$src/tests/e2e/x_session.bash"

# The archive beside the folder: the program, its data, the licence and the README, no DLL.
zip="$(dirname "$exe").zip"
listed=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" 2>&1)
top=$(basename "$(dirname "$exe")")
missing=""
for name in ash-moors.exe LICENSE README.txt data/terminal8x8_gs_ro.png data/woods.png data/icons/ash-moors-64.png; do
    echo "$listed" | grep -qxF "$top/$name" || missing="$missing $name"
done
[ -z "$missing" ] && pass "the archive holds the program, its data, LICENSE and README.txt" ||
    fail "the archive $zip lacks$missing: $listed"
echo "$listed" | grep -qi '\.dll$' && fail "the archive holds DLLs: $(echo "$listed" | grep -i '\.dll$')" ||
    pass "the archive holds no DLL"
# and the program asks for none but Windows' own.
system_dlls="advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 opengl32 setupapi shell32 user32 version winmm"
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sed 's/\.dll$//'); do
    echo " $system_dlls " | grep -q " $dll " || fail "ash-moors.exe needs $dll.dll, which Windows does not bring"
done

# Wine's server keeps its socket under TMPDIR: in the test's folder too.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR="$work"
# Wine's own server for the prefix goes with the test, then x_session's cleanup.
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
windows() { "$work/win.sh" "$@"; }
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$exe" >"$work/win.sh"
chmod +x "$work/win.sh"

start_x
build_xshot
started=$(date +%s%N)
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
echo "the Wine prefix is made in $((($(date +%s%N) - started) / 1000000)) ms"
folder=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -n 1)
[ -n "$folder" ] || { echo "the prefix has no AppData\\Roaming" >&2; exit 1; }
folder="$folder/ash-moors"

# The whole window as its glyphs, row by row (the log's five rows left out where the clock, not
# the game, decides them); "all" keeps them.
grid() {
    local args=() y top=96
    [ "${1:-}" = all ] && top=0
    for y in $(seq "$top" 16 704); do args+=("text:0,$y,80"); done
    shot grid "${args[@]}"
}
# The map and the panel as lit pixels and colours of 16-pixel strips, for the same build.
signature() {
    local args=() y
    for y in $(seq 96 16 704); do args+=("0,$y,1024,16"); done
    for y in $(seq 0 16 704); do args+=("1024,$y,256,16"); done
    shot sig "${args[@]}"
}
name_box_up() { [ "$(read_text 288 344 34)" = "+------- Curse of Ash Moors -----+" ]; }
log_lines() {
    shot log text:0,0,40 text:0,16,40 text:0,32,40 text:0,48,40 text:0,64,40 |
        sed -n 's/^text:[^|]*|\(.*\)|$/\1/p' | sed 's/ *$//'
}
steps=(l l j k h period KP_3 l)

# The Linux build's screens of seed 7, name entry and played, in a folder of its own.
start_game "$game" "$work" --seed 7
wait_window
linux_entry=$(grid all)
keys b o b Return "${steps[@]}"
linux_played=$(grid)
keys q y
wait_exit 10

# The Windows build, seed 7, the same keys.
start_game "$work/win.sh" "$work" --seed 7
wait_window
name_box_up && pass "the window opens on the name entry" || fail "no name entry: $(grid all | head -n 30)"
if [ "$(grid all)" = "$linux_entry" ]; then pass "the name entry shows the Linux build's glyphs"; else
    fail "the name entry's glyphs differ from the Linux build's:"
    diff <(echo "$linux_entry") <(grid all) | head -n 8 >&2
fi
keys b o b Return "${steps[@]}"
if [ "$(grid)" = "$linux_played" ]; then pass "a played screen shows the Linux build's glyphs"; else
    fail "the played screen's glyphs differ from the Linux build's:"
    diff <(echo "$linux_played") <(grid) | head -n 8 >&2
fi
left=$(signature)
keys q y
wait_exit 10
[ "$status" = 0 ] && pass "q y ends the game (status 0)" || fail "q y: status $status; $(cat "$work/err")"
[ -s "$folder/save" ] && pass "the game is saved in %APPDATA%\\ash-moors" || fail "no save in $folder"
recording="$folder/recordings/current.rec"
"$game" --replay "$recording" --check >"$work/check" 2>&1 && grep -q '^unfinished: Bob, level 1, turn [1-9]' "$work/check" &&
    pass "the Linux build checks the Windows recording: $(cat "$work/check")" ||
    fail "the Linux build's --check of the Windows recording: $(cat "$work/check")"
# The turn and the record's hash; the resume adds entries of its own.
left_check=$(sed 's/, [0-9]* entries;/;/' "$work/check")

# The next start goes on; a second copy beside it is refused and touches nothing.
start_game "$work/win.sh"
wait_window
first_pid=$game_pid
if name_box_up; then fail "after q y the name entry opened"; else pass "after q y no name entry"; fi
log_lines | grep -qxF "Welcome back, Bob." && pass "the log greets the hero" ||
    fail "no welcome back; the log reads: $(log_lines)"
[ "$(signature)" = "$left" ] && pass "the same map, hero and panel as left" || {
    fail "the screen differs from the one left:"
    diff <(echo "$left") <(signature) | head -n 8 >&2
}
listing() { find "$folder" -mindepth 1 -printf '%P %s %T@\n' | sort; }
before=$(listing)
start_game "$work/win.sh"
dismiss_error_box
[ "$status" = 1 ] && pass "a second copy ends with status 1 (error box answered: $box_seen)" ||
    fail "a second copy: exit status $status"
grep -q "already running for this player" "$work/err" &&
    pass "it says so: $(grep -o '[^:]*already running for this player.*' "$work/err" | head -n 1)" ||
    fail "the second copy's standard error: $(cat "$work/err")"
[ "$(listing)" = "$before" ] && pass "the second copy touched no file" ||
    fail "the folder changed: $(diff <(echo "$before") <(listing))"
game_pid=$first_pid
xdotool windowfocus --sync "$wid" 2>/dev/null
keys F2
grep -qx "high_contrast=1" "$folder/settings" && pass "F2 keeps the high-contrast look in the settings" ||
    fail "after F2 the settings read: $(cat "$folder/settings")"
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the resumed game's q y: status $status"
"$game" --replay "$recording" --check >"$work/check" 2>&1
resumed_check=$(sed 's/, [0-9]* entries;/;/' "$work/check")
[ "$resumed_check" = "$left_check" ] && pass "resumed and left at the same turn: $resumed_check" ||
    fail "after the resume --check says '$resumed_check', before '$left_check'"
cp "$recording" "$work/windows-game.rec"

# A save of the Linux build's, a hero one turn from death, goes on under Windows; the death is
# kept as on Linux: the save gone, a records line naming the story in morgue\.
XDG_DATA_HOME="$work/brink" "$(dirname "$game")/brink_save" >/dev/null || fail "brink_save wrote no save"
cp "$work/brink/ash-moors/save" "$folder/save"
start_game "$work/win.sh"
wait_window
log_lines | grep -qxF "Welcome back, Doomed." && pass "a Linux save goes on under Windows" ||
    fail "no welcome back for the Linux save; the log reads: $(log_lines)"
keys period
[ "$(read_text 256 280 33)" = "+---------- Game over ----------+" ] &&
    pass "one turn later the game-over notice" || fail "no game-over notice"
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] && pass "the window's close button ends the game (status 0)" ||
    fail "closing the window: status $status"
[ -e "$folder/save" ] && fail "the dead hero's save is still there" || pass "the dead hero's save is gone"
windows --records 2>&1 | tr -d '\r' >"$work/records.out"
stem=$(sed -n 's/.* Doomed  *death .* \([0-9]\{8\}-[0-9]\{6\}-Doomed\)$/\1/p' "$work/records.out")
[ -n "$stem" ] && grep -q "^Curse of Ash Moors: the story of Doomed$" "$folder/morgue/$stem.txt" &&
    pass "--records lists the death, its story in morgue\\$stem.txt" ||
    fail "--records: $(cat "$work/records.out"); morgue: $(ls "$folder/morgue" 2>&1)"

# The autosave of turn 100, written by the save writer's thread while the game goes on: the
# save is there before the quit, and the Linux build checks the recording through it.
start_game "$work/win.sh" "$work" --seed 5
wait_window
waits=()
for _ in $(seq 100); do waits+=(period); done
keys a s h Return "${waits[@]}"
[ -s "$folder/save" ] && pass "the 100th turn's autosave is written while the game runs" ||
    fail "no autosave after 100 turns in $folder"
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "the autosaved game's q y: status $status"
"$game" --replay "$recording" --check >"$work/check" 2>&1 &&
    grep -q '^unfinished: Ash, level 1, turn 100,' "$work/check" &&
    pass "the Linux build checks the autosaved recording: $(cat "$work/check")" ||
    fail "the Linux build's --check of the autosaved recording: $(cat "$work/check")"

# Recordings of the Linux build, a won quest among them, checked by both builds.
mkdir -p "$work/linux-player/"
"$(dirname "$game")/quest_recordings" "$work/linux-player/" 1 40 >"$work/quests" ||
    fail "the Linux quests: $(cat "$work/quests")"
echo "$work/windows-game.rec unfinished" >>"$work/quests"
# A path outside ASCII, as under a user name of another script, reaches the program whole.
mkdir -p "$work/Jörg-Ünïcode-Дмитрий"
won=$(sed -n 's/ won$//p' "$work/quests" | head -n 1)
[ -n "$won" ] && cp "$won" "$work/Jörg-Ünïcode-Дмитрий/won.rec" &&
    echo "$work/Jörg-Ünïcode-Дмитрий/won.rec won" >>"$work/quests"
while read -r path outcome; do
    linux=$("$game" --replay "$path" --check 2>&1)
    windows=$(windows --replay "$path" --check 2>&1 | tr -d '\r')
    if [ "$windows" = "$linux" ] && [ -n "$linux" ]; then
        pass "the $outcome game $(basename "$(dirname "$path")")/$(basename "$path") replays alike on Windows: $windows"
    else
        fail "the $outcome game: Linux says '$linux', Windows '$windows'"
    fi
done <"$work/quests"
grep -q ' won$' "$work/quests" || fail "no won quest among the recordings"

finish

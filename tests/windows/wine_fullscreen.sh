#!/usr/bin/env bash
# The Windows build's fullscreen under Wine (a private WINEPREFIX), Xvfb and a window manager:
# the desktop build's own test (tests/e2e/fullscreen.sh: F11 and Alt+Enter fill a 2560x1440
# screen with the picture at exactly twice its size, and give back the window and its picture)
# run on ash-moors.exe, through a stand-in program that starts it with wine. Skipped (77) when
# the Windows build is missing.
# Usage: wine_fullscreen.sh <path-to-linux-ash-moors> <source-dir> <folder-of-ash-moors.exe>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
exe="$3/ash-moors.exe"
[ -f "$exe" ] || { echo "no Windows build at $exe (scripts/windows.sh makes it)"; exit 77; }
exe=$(realpath "$exe")
folder=$(mktemp -d /tmp/ash-wine-fullscreen.XXXXXX)
# Wine's server keeps its socket under TMPDIR: in the test's folder too, and ends with it.
export WINEPREFIX="$folder/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR="$folder"
trap 'wineserver -k 2>/dev/null; rm -rf "$folder"' EXIT
# The prefix, made before the X server is there: its server (and its desktop's process) ended
# then, so that the game's start has them again on the test's screen.
DISPLAY= wineboot -i >"$folder/wineboot.log" 2>&1 || { cat "$folder/wineboot.log"; exit 1; }
wineserver -k 2>/dev/null
wineserver -w
# The stand-in, with the screenshot tool that the test finds beside the program it is given.
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$exe" >"$folder/ash-moors"
chmod +x "$folder/ash-moors"
cp "$(dirname "$game")/xshot" "$folder/xshot" || { echo "no xshot beside $game"; exit 1; }
bash "$src/tests/e2e/fullscreen.sh" "$folder/ash-moors" "$src"

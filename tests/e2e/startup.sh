#!/usr/bin/env bash
# The real program starting and stopping: under Xvfb it prints the size line and ends with status
# 0 when its window is closed; with no display it ends with status 1 and says why on stderr.
# Usage: bash startup.sh <path-to-ash-moors> <source-dir>
set -u
prog=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/home" # the player's folder of this test alone
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The window is closed as a window manager would close it (WM_DELETE_WINDOW).
xshot="$(dirname "$prog")/xshot"

# --- No display: SDL would fall back to drawing nowhere.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prog" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
[ "$status" = 1 ] || fail "without a display the status is $status, not 1"
grep -q "No display available" "$work/nodisplay.err" ||
    fail "without a display stderr does not say so: $(cat "$work/nodisplay.err")"
grep -q "sizeof" "$work/nodisplay.out" && fail "without a display the game still started"

# --- Under Xvfb: start, wait for the size line (the game is built and frames run), close.
cat >"$work/session.sh" <<'SESSION'
prog=$1
work=$2
xshot=$3
unset SDL_VIDEODRIVER
"$prog" >"$work/game.out" 2>"$work/game.err" &
pid=$!
for _ in $(seq 300); do
    grep -q sizeof "$work/game.out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
window=$(xdotool search --onlyvisible --name "^Curse of Ash Moors$" | head -1)
echo "${window:-none}" >"$work/window.id"
[ -n "$window" ] && "$xshot" --close "$window"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "still running" >"$work/hung"
    kill -9 "$pid"
fi
wait "$pid"
echo $? >"$work/game.status"
SESSION
xvfb-run -a -s "-screen 0 1280x720x24" bash "$work/session.sh" "$prog" "$work" "$xshot"

[ -s "$work/game.status" ] || fail "the Xvfb session did not run"
[ "$(cat "$work/window.id" 2>/dev/null)" != none ] || fail "no window titled \"Curse of Ash Moors\""
[ -e "$work/hung" ] && fail "the game did not end after its window was closed"
status=$(cat "$work/game.status" 2>/dev/null)
[ "$status" = 0 ] || fail "after closing the window the status is $status, not 0"
grep -qx "sizeof(struct game) == 5.16MB" "$work/game.out" ||
    fail "no size line; stdout: $(cat "$work/game.out" 2>/dev/null)"
[ -s "$work/game.err" ] && echo "stderr of the game: $(cat "$work/game.err")"

if [ "$failures" = 0 ]; then
    echo "startup: ok"
    exit 0
fi
exit 1

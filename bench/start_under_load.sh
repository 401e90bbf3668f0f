#!/usr/bin/env bash
# Starts of the real program on two busy cores: a private Xvfb, stress-ng loading cores 0 and 1,
# short-lived X clients coming and going as the tests' xdotool polls do, and STARTS starts of
# the game pinned to those cores, each with a new player's folder. A start counts when the game
# prints its size line (its window is open and its game begun) and then ends with status 0 on
# SIGTERM; any other end is a failure, reported with its standard error (and the stacks of a
# start that is stuck).
# Usage: start_under_load.sh <path-to-ash-moors> <source-dir> [STARTS (default 500)]
set -u
if [ -z "${START_UNDER_LOAD_PINNED:-}" ]; then # the server, the load and the game on two cores
    START_UNDER_LOAD_PINNED=1 exec taskset -c 0,1 bash "$0" "$@"
fi
game=$(realpath "$1")
src=$(realpath "$2")
starts=${3:-500}
# A start that shows nothing for this long is stuck: it fails, and the run goes on.
START_LIMIT_S=60
# Loops of short-lived X clients beside the game.
CHURNING_CLIENTS=1
. "$src/tests/e2e/x_session.bash"
command -v stress-ng >/dev/null || { echo "stress-ng is needed (apt-get install stress-ng)" >&2; exit 1; }

stress_pid=""
churn_pids=""
end_load() {
    local pid
    for pid in $churn_pids; do kill "$pid" 2>/dev/null; done
    [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null
    cleanup
}
trap end_load EXIT

start_x
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# A busy worker on each core: the server, the pollers and the game get their turns late.
stress-ng --cpu 2 --timeout 0 --quiet >"$work/stress.log" 2>&1 &
stress_pid=$!
sleep 1
kill -0 "$stress_pid" 2>/dev/null || { echo "stress-ng did not start" >&2; cat "$work/stress.log" >&2; exit 1; }
# An X server resets when its last client leaves; a client that connects meanwhile is dropped.
# Pollers that connect and leave all the time make that moment common.
for _ in $(seq "$CHURNING_CLIENTS"); do
    (while :; do xdotool getmouselocation >/dev/null 2>&1; done) &
    churn_pids="$churn_pids $!"
done

# stacks PID: every thread's stack of a stuck start, when gdb is at hand.
stacks() {
    command -v gdb >/dev/null || return
    gdb -p "$1" -batch -ex "thread apply all bt" 2>/dev/null | grep '^#\|^Thread' | head -n 60
}

# one_start: sets `outcome` to "ok" or to what went wrong.
one_start() {
    fresh_player_folder
    rm -f "$work/out" "$work/err" # the last start's size line would count for this one
    start_game "$game"
    local i
    for i in $(seq $((START_LIMIT_S * 20))); do
        grep -q '^sizeof' "$work/out" 2>/dev/null && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    if ! grep -q '^sizeof' "$work/out" 2>/dev/null; then
        if kill -0 "$game_pid" 2>/dev/null; then
            outcome="no size line after ${START_LIMIT_S} s"
            stacks "$game_pid"
            kill -KILL "$game_pid"
        else
            outcome="ended before its window"
        fi
        wait "$game_pid"
        outcome="$outcome (status $?): $(tr '\n' ' ' <"$work/err")"
        game_pid=""
        return
    fi
    kill -TERM "$game_pid"
    wait_exit "$START_LIMIT_S"
    if [ "$status" = 0 ]; then
        outcome=ok
        grep -q "took the game at try" "$work/err" && retried=$((retried + 1))
    else
        outcome="status $status after SIGTERM: $(tr '\n' ' ' <"$work/err")"
    fi
}

failed=0
retried=0 # starts that the X server refused before it took them
for n in $(seq "$starts"); do
    one_start
    if [ "$outcome" != ok ]; then
        failed=$((failed + 1))
        echo "start $n: $outcome"
    fi
    rm -rf "$XDG_DATA_HOME"
    [ $((n % 50)) = 0 ] && echo "$n starts, $failed failed, $retried taken after a refusal"
done
echo "start_under_load: $starts starts on cores 0,1 under stress-ng, $failed failed," \
    "$retried taken after a refusal"
[ "$failed" = 0 ]

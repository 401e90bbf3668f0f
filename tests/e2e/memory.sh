#!/usr/bin/env bash
# Memory of the running game under X. First its resident set while it is played for about a
# thousand frames (every key is a frame; the inventory box opened and closed costs no turn)
# with the log filling and expiring: after start-up it must not grow. Then a run under valgrind, which must find no block definitely
# lost and no memory error of the game's own code; what the GL driver, X and D-Bus keep of
# their own is counted and shown, not judged (tests/e2e/valgrind_verdict.bash tells the two
# apart, and tests/e2e/leak_verdict.sh checks that it does).
# Usage: memory.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"
. "$src/tests/e2e/valgrind_verdict.bash"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null; }

start_x
build_xshot

# 1. The resident set. Rounds of play of about a second: a line or two for the log each
# round, so that it is full at times while its eight-second lines expire on their own, the
# boxes opened and closed, steps, and Return for a new game should the hero die. The first
# ten rounds are start-up's tail (portraits loaded, the driver's caches built, the allocator's
# pools touched); the resident set of the last ten may then not exceed that of the ten before.
round_of_play() {
    case $(($1 % 3)) in
    0) keys period period period ;;
    1) keys i 1 i Return ;;
    2) keys d Escape Right Left ;;
    esac
    keys i Escape i Escape i Escape i Escape i Escape
    sleep 0.5
}
# A fixed seed: the same keys then always give the same game, one the hero lives through, so
# the closing q, y always meets the play screen and never a game-over notice or a name entry.
start_game "$game" "$work" --seed "${MEMORY_SEED:-1}"
wait_window
keys m e m Return
rounds=${MEMORY_ROUNDS:-30}
samples=""
for round in $(seq $((rounds + 10))); do
    round_of_play "$round"
    now=$(rss_kb)
    [ -n "$now" ] || break
    [ "$round" -gt 10 ] && samples="$samples $now"
done
kill -0 "$game_pid" 2>/dev/null && pass "the game played on through $rounds rounds" ||
    fail "the game ended during the run"
echo "resident set in KiB after start-up, one sample a round:$samples"
set -- $samples
middle=$(printf '%s\n' "$@" | head -n $(($# - 10)) | sort -n | tail -n1)
# The floor of the last ten: a single sample of the allocator's passing peaks (seen: 516 KiB
# up for one round, then down again) is not growth, while a leak lifts every later sample.
last=$(printf '%s\n' "$@" | tail -n 10 | sort -n | head -n1)
growth=$((last - middle))
# Slack of two of the allocator's 256 KiB steps; a leak of the log, a texture or a level per
# frame or per key would show as megabytes over the run.
if [ "$growth" -le 512 ]; then
    pass "no growth of the resident set after start-up: peak $middle KiB, then at least $last KiB"
else
    fail "the resident set grew by $growth KiB after start-up ($middle -> $last KiB)"
fi
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y: exit status $status"

# 2. valgrind. The driver is unloaded at SDL_Quit; --keep-debuginfo keeps its objects on the
# stacks, and the stacks are deep enough to reach the game's frames below the driver's.
game_under_valgrind="$work/valgrind-game.sh"
cat >"$game_under_valgrind" <<EOF
#!/bin/sh
exec valgrind --leak-check=full --keep-debuginfo=yes --num-callers=100 \
    --show-leak-kinds=definite --xml=yes --xml-file="$work/valgrind.xml" \
    --log-file="$work/valgrind.log" "$game"
EOF
chmod +x "$game_under_valgrind"
start_game "$game_under_valgrind"
wid=$(timeout 120 xdotool search --sync --onlyvisible --name "^Curse of Ash Moors$" | head -n1)
if [ -z "$wid" ]; then
    fail "no window under valgrind"
else
    xdotool mousemove --window "$wid" 640 360
    sleep 3
    for k in v a l Return Right period i Escape d Escape comma Left period q y; do
        xdotool key "$k"
        sleep 0.4
    done
    wait_exit 120
    [ "$status" = 0 ] && pass "under valgrind q, y ends with status 0" ||
        fail "under valgrind: exit status $status"
    if ! grep -q "</valgrindoutput>" "$work/valgrind.xml" 2>/dev/null; then
        fail "valgrind wrote no complete report:"
        cat "$work/valgrind.log" >&2
    else
        valgrind_verdict "$work/valgrind.xml" "$game"
        if [ -z "$own_leaks" ]; then pass "valgrind: no block of the game's own definitely lost"
        else
            fail "valgrind: blocks of the game's own definitely lost:"
            echo "$own_leaks" >&2
        fi
        if [ -z "$own_errors" ]; then pass "valgrind: no memory error in the game's own code"
        else
            fail "valgrind reports errors in the game's code:"
            echo "$own_errors" >&2
        fi
        echo "definitely lost by the libraries in their own code (not judged): $library_leaks"
    fi
fi

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

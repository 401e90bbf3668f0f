#!/usr/bin/env bash
# The frame that starts an autosave against the plain frame, measured from outside the real
# program: under a private Xvfb the game resumes walk_save's game (the hero in a corridor that
# no creature reaches) and a preloaded probe (tests/e2e/frame_probe_library.cpp) types the wait
# key AUTOSAVES x 100 times, one at a time, each GAP_MS after the frame that showed the one
# before; every 100th turn's frame starts an autosave. Prints, for the keys whose frame started
# one and for the others, the median and the mean from the key's push to its frame's swap, and
# from the frame's poll to its swap, and their ratios. With LOAD=1 a stress-ng load of as many
# workers as the cores the script may use runs beside it.
# Usage: bench/autosave_outside.sh [build-dir]   (AUTOSAVES=100 GAP_MS=5 LOAD=0 by default)
set -u
build=$(realpath "${1:-$(dirname "$0")/../build}")
src=$(realpath "$(dirname "$0")/..")
autosaves=${AUTOSAVES:-100}
for tool in Xvfb python3 c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "autosave_outside: $tool is missing" >&2; exit 1; }
done
[ -x "$build/ash-moors" ] && [ -x "$build/walk_save" ] ||
    { echo "autosave_outside: build ash-moors and walk_save in $build first" >&2; exit 1; }
work=$(mktemp -d /tmp/ash-autosave-outside.XXXXXX)
xvfb_pid="" game_pid="" load_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$load_pid" ] && kill "$load_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

# shellcheck disable=SC2046 # pkg-config's flags are words
c++ -O2 -shared -fPIC -o "$work/probe.so" "$src/tests/e2e/frame_probe_library.cpp" \
    $(pkg-config --cflags sdl2) -ldl -lpthread || exit 1
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "autosave_outside: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_DATA_HOME="$work/home"
mkdir -p "$XDG_DATA_HOME"
"$build/walk_save" >/dev/null || { echo "autosave_outside: walk_save wrote no save" >&2; exit 1; }
if [ "${LOAD:-0}" = 1 ]; then
    command -v stress-ng >/dev/null || { echo "autosave_outside: stress-ng is missing" >&2; exit 1; }
    stress-ng --cpu "$(nproc)" --timeout 1h >/dev/null 2>&1 &
    load_pid=$!
fi
keys=$((autosaves * 100 + 50))
(cd "$work" && ASH_FRAME_PROBE="$work/keys.txt" ASH_PROBE_KEYS=$keys \
    ASH_PROBE_GAP_MS="${GAP_MS:-5}" LD_PRELOAD="$work/probe.so" \
    exec "$build/ash-moors" >"$work/out" 2>"$work/err") &
game_pid=$!
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || { echo "autosave_outside: the game ended with $status" >&2; cat "$work/err" >&2; exit 1; }
[ -s "$work/keys.txt" ] || { echo "autosave_outside: the probe wrote nothing" >&2; exit 1; }
python3 - "$work/keys.txt" "$keys" "${LOAD:-0}" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
saving = [(float(l), float(f)) for s, l, f in rows if s == "1"]
plain = [(float(l), float(f)) for s, l, f in rows if s == "0"]
if len(rows) < int(sys.argv[2]) or len(saving) < 2:
    sys.exit("autosave_outside: %d of %s keys shown, %d autosaves" % (len(rows), sys.argv[2], len(saving)))
def line(what, i):
    s, p = [x[i] for x in saving], [x[i] for x in plain]
    print("autosave_outside: %s: autosave frame median %.3f ms, mean %.3f; plain median %.3f ms, "
          "mean %.3f; autosave / plain = %.2f (median), %.2f (mean)"
          % (what, statistics.median(s), statistics.mean(s), statistics.median(p),
             statistics.mean(p), statistics.median(s) / statistics.median(p),
             statistics.mean(s) / statistics.mean(p)))
print("autosave_outside: %d autosaves among %d keys%s" %
      (len(saving), len(rows), ", under a stress-ng load" if sys.argv[3] == "1" else ""))
line("key to its swap", 0)
line("poll to swap", 1)
EOF

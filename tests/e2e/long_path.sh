#!/usr/bin/env bash
# The program installed in a folder with a long path: one of some 1,100 characters, longer
# than many programs' fixed buffers, finds its data and runs; one longer than the system
# allows ends with status 1 and says so plainly. Copies of the program and its data live in
# a private folder; SDL's offscreen video driver stands in for a display.
# Usage: long_path.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
work=$(mktemp -d /tmp/ash-long-path.XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
segment=$(printf 'long-install-folder-%.0s' $(seq 9)) # 180 characters
export SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY

# install: copies the program and its data into the current folder.
install() {
    cp "$game" . && cp -rL "$(dirname "$game")/data" data
}

# 1. A path of some 1,100 characters: the game starts (the size line is printed after the
# levels are built from the templates) and ends with status 0 on SIGTERM, a quit request.
dir="$work"
for i in $(seq 6); do dir="$dir/$segment"; done
mkdir -p "$dir"
(cd "$dir" && install) || exit 1
(cd / && exec "$dir/ash-moors" >"$work/out" 2>"$work/err") &
pid=$!
for i in $(seq 100); do
    grep -q "sizeof(struct game)" "$work/out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q "sizeof(struct game)" "$work/out"; then
    echo "ok: from a folder path of ${#dir} characters the game built its levels and runs"
else
    fail "from a folder path of ${#dir} characters: $(cat "$work/err")"
fi
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] && echo "ok: SIGTERM ends it with status 0" || fail "exit status $status"

# 2. A path longer than PATH_MAX, made and entered a step at a time (no single call could
# take it whole); the program is started by a relative name from inside.
getconf_max=$(getconf PATH_MAX /)
(
    cd "$dir" || exit 1
    depth=${#dir}
    while [ "$depth" -le "$getconf_max" ]; do
        mkdir "$segment" && cd "$segment" || exit 1
        depth=$((depth + ${#segment} + 1))
    done
    install || exit 1
    exec env ./ash-moors >"$work/out" 2>"$work/err" # env: bash would make the name absolute
) &
pid=$!
for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
wait "$pid"
status=$?
pid=""
[ "$status" = 1 ] && echo "ok: from a folder path beyond $getconf_max characters: status 1" ||
    fail "from a path beyond $getconf_max characters: exit status $status"
grep -q "The program's folder path is too long" "$work/err" &&
    echo "ok: it says so: $(cat "$work/err")" || fail "no plain message: $(cat "$work/err")"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

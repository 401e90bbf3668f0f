#!/usr/bin/env bash
# The real program shows what ends it in its error box, not only on standard error: a missing
# level template and a second copy on a locked player's folder, under the game's name, in rows
# that a 1280-wide screen holds. SDL's box is replaced by
# box_probe_library.so (built beside the program), which writes what it was given into a file;
# SDL's offscreen video driver stands in for a display.
# Usage: error_display.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
probe="$(dirname "$game")/libbox_probe_library.so"
work=$(mktemp -d /tmp/ash-error-display.XXXXXX)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.bash"
[ -f "$probe" ] || { echo "no $probe beside the program" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen
unset DISPLAY WAYLAND_DISPLAY

# run_case NAME PROGRAM TEXT: PROGRAM must end with status 1, TEXT on standard error and in a
# box titled with the game's name, whose rows are at most 72 characters.
run_case() {
    local name="$1" program="$2" text="$3" status
    rm -f "$work/box"
    ASH_BOX_PROBE="$work/box" LD_PRELOAD="$probe" timeout 20 "$program" >"$work/out" \
        2>"$work/err" </dev/null
    status=$?
    [ "$status" = 1 ] && pass "$name: status 1" || fail "$name: exit status $status"
    grep -qF "$text" "$work/err" && pass "$name: the reason on standard error" ||
        fail "$name: no \"$text\" on standard error: $(cat "$work/err")"
    local rows
    rows=$(sed 's/^[^|]*|//; s/\\n/\n/g' "$work/box" 2>/dev/null)
    if [ "$(grep -c '' "$work/box" 2>/dev/null)" = 1 ] && grep -q "^Curse of Ash Moors|" "$work/box" &&
        echo "$rows" | tr '\n' ' ' | grep -qF "$text"; then
        pass "$name: the reason in one error box: $(cut -c 1-60 "$work/box")"
    else
        fail "$name: the error box was not shown once with the reason: $(cat "$work/box" 2>&1)"
    fi
    [ "$(echo "$rows" | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')" -le 72 ] &&
        pass "$name: no row wider than 72 characters" || fail "$name: a row is too wide: $rows"
}

# A copy of the program beside its data, less one template.
copy="$work/copy"
mkdir -p "$copy" && cp "$game" "$copy/" && cp -rL "$(dirname "$game")/data" "$copy/data" &&
    rm "$copy/data/sand_tunnels.png" || exit 1
export XDG_DATA_HOME="$work/home-template"
run_case "a missing template" "$copy/$(basename "$game")" "sand_tunnels.png: can't fopen"

# The player's folder locked as a running copy holds it.
export XDG_DATA_HOME="$work/home-locked"
mkdir -p "$XDG_DATA_HOME/ash-moors"
lock="$XDG_DATA_HOME/ash-moors/lock"
# The holder is the sleep itself, on a descriptor of its own: ended by its id at the exit, it
# frees the lock and leaves nothing behind that keeps the test's output open.
(exec 8>"$lock" && flock -x 8 && exec sleep 60) </dev/null >/dev/null 2>&1 &
holder=$!
for i in $(seq 100); do
    flock -n "$lock" true 2>/dev/null || break
    sleep 0.05
done
flock -n "$lock" true 2>/dev/null && { echo "the lock was not taken" >&2; exit 1; }
run_case "a second copy" "$game" "already running for this player"

finish

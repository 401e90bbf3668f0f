#!/usr/bin/env bash
# The valgrind verdict of memory.sh is not blind and not fooled: on leak_probe (built beside
# the game) a block lost in the program's own code, or handed to it by SDL and lost, and a
# read past a block of its own are its faults; a block that a library below it allocated and
# kept, and a library's own bad read, are counted and not judged.
# Usage: leak_verdict.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/valgrind_verdict.bash"
probe="$(dirname "$game")/leak_probe"
[ -x "$probe" ] || { echo "no leak_probe beside $game" >&2; exit 1; }
probe=$(realpath "$probe")
work=$(mktemp -d /tmp/ash-leak-verdict.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# mode, own leaks expected, own errors expected, library leaks expected
while read -r mode want_leak want_error want_library; do
    valgrind --leak-check=full --show-leak-kinds=definite --num-callers=50 --xml=yes \
        --xml-file="$work/$mode.xml" --log-file="$work/$mode.log" "$probe" "$mode" \
        >/dev/null 2>&1
    valgrind_verdict "$work/$mode.xml" "$probe"
    got_leak=$([ -n "$own_leaks" ] && echo yes || echo no)
    got_error=$([ -n "$own_errors" ] && echo yes || echo no)
    got_library=$(case "$library_leaks" in 0\ *) echo no ;; *) echo yes ;; esac)
    # The modes that read past a block must have been seen doing it.
    case $mode in *-error) grep -q "<kind>InvalidRead</kind>" "$work/$mode.xml" ||
        got_error="(no invalid read seen)" ;; esac
    if [ "$got_leak $got_error $got_library" = "$want_leak $want_error $want_library" ]; then
        echo "ok: $mode: own leak $got_leak, own error $got_error, library leak $got_library"
    else
        echo "FAIL: $mode: own leak $got_leak (want $want_leak), own error $got_error" \
            "(want $want_error), library leak $got_library (want $want_library)" >&2
        printf 'own leaks:\n%s\nown errors:\n%s\nlibraries: %s\n' "$own_leaks" "$own_errors" \
            "$library_leaks" >&2
        failures=$((failures + 1))
    fi
done <<'TABLE'
clean no no no
own-leak yes no no
own-sdl-leak yes no no
own-error no yes no
library-leak no no yes
library-error no no no
TABLE

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"

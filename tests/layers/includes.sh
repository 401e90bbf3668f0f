#!/usr/bin/env bash
# Includes point down only: ui -> session -> world -> game -> core. Prints every include that
# points up, any SDL in core, the rules or generation, and GL or SDL's video in the session.
set -u
src="${1:?usage: includes.sh <source folder>}"
status=0
check() { # layer, then the layers it must not include
    local layer="$1" hits
    shift
    for above in "$@"; do
        hits=$(grep -n -E "#include \"$above/" "$src/$layer"/*.h "$src/$layer"/*.cpp 2>/dev/null)
        if [ -n "$hits" ]; then
            echo "src/$layer includes src/$above:"
            echo "$hits"
            status=1
        fi
    done
}
check core game world session ui
check game world session ui
check world session ui
check session ui
# Core links without SDL: the program's folder, files and errors need only the C library.
hits=$(grep -n -E '#include <SDL' "$src"/core/* 2>/dev/null)
if [ -n "$hits" ]; then
    echo "SDL in src/core:"
    echo "$hits"
    status=1
fi
# The rules, generation and the session use no GL, no SDL video and no SDL window.
hits=$(grep -n -E '#include <(SDL2/SDL_opengl|SDL2/SDL_video|GL/|SDL2/SDL\.h)' \
    "$src"/core/* "$src"/game/* "$src"/world/* "$src"/session/* 2>/dev/null)
if [ -n "$hits" ]; then
    echo "GL or SDL video below the presentation:"
    echo "$hits"
    status=1
fi
# The rules and generation include no SDL header at all, nor GL.
hits=$(grep -n -E '#include *[<"](SDL|SDL2/|GL/)' "$src"/game/* "$src"/world/* 2>/dev/null)
if [ -n "$hits" ]; then
    echo "SDL or GL below the presentation:"
    echo "$hits"
    status=1
fi
[ $status = 0 ] && echo "includes point down only"
exit $status

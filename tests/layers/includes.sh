#!/usr/bin/env bash
# Includes point down only: ui -> world -> game -> core, and SDL only in ui (and, for now, in
# core). Prints every include that breaks the rule.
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
check core game world ui
check game world ui
check world ui
# The core uses no GL, no SDL video and no SDL window.
hits=$(grep -n -E '#include <(SDL2/SDL_opengl|SDL2/SDL_video|GL/|SDL2/SDL\.h)' "$src"/core/* 2>/dev/null)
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

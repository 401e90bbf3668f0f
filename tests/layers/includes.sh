#!/usr/bin/env bash
# Includes point down only: ui -> session -> play -> world -> game -> core, and inside ui its
# rooms keep to what they may touch: platform knows no game, input draws nothing, views give no
# command and take no event. Prints every include that breaks a rule.
set -u
src="${1:?usage: includes.sh <source folder>}"
status=0
# hits FOLDER_GLOB PATTERN: the includes of those files that match.
hits() {
    local files=$1 pattern=$2
    # shellcheck disable=SC2086 # the glob is the caller's
    grep -n -E "$pattern" $files 2>/dev/null
}
# fail MESSAGE HITS: says what broke a rule, and fails.
fail() {
    [ -z "$2" ] && return 0
    echo "$1:"
    echo "$2"
    status=1
}
check() { # layer, then the layers it must not include
    local layer="$1"
    shift
    for above in "$@"; do
        fail "src/$layer includes src/$above" \
            "$(hits "$src/$layer/*.h $src/$layer/*.cpp" "#include \"$above/")"
    done
}
check core game world play session ui
check game world play session ui
check world play session ui
check play session ui
check session ui
# Core links without SDL: the program's folder, files and errors need only the C library.
fail "SDL in src/core" "$(hits "$src/core/*" '#include <SDL')"
# The rules, generation, play and the session use no GL, no SDL video and no SDL window.
fail "GL or SDL video below the presentation" "$(hits "$src/core/* $src/game/* $src/world/* \
$src/play/* $src/session/*" '#include <(SDL2/SDL_opengl|SDL2/SDL_video|GL/|SDL2/SDL\.h)')"
# The rules, generation and play include no SDL header at all, nor GL.
fail "SDL or GL below the presentation" \
    "$(hits "$src/game/* $src/world/* $src/play/*" '#include *[<"](SDL|SDL2/|GL/)')"
# The platform seam knows no game: nothing of the rules, play, the session or the other rooms.
fail "src/ui/platform includes the game" \
    "$(hits "$src/ui/platform/*" '#include "(game|world|play|session|ui/input|ui/views|ui/[a-z_]+\.h)')"
# Input reads devices and writes marks: no GL, no drawing.
fail "src/ui/input draws" "$(hits "$src/ui/input/*" \
    '#include [<"](SDL2/SDL_opengl|GL/|ui/platform/gl_api|ui/views/render|ui/[a-z_]+\.h)')"
# Views read the record and play's state: no event, no command given, no input.
fail "src/ui/views reads input or gives commands" "$(hits "$src/ui/views/*" \
    '#include [<"](SDL2/SDL_events|SDL2/SDL\.h|ui/input/|play/dispatch|session/|ui/[a-z_]+\.h)')"
[ $status = 0 ] && echo "includes point down only"
exit $status

#!/usr/bin/env bash
# The include check is not blind: each include that breaks a layer's or a room's rule, added to
# a copy of the clean tree, makes it fail and name what it found.
set -u
top="${1:?usage: catches.sh <project folder>}"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -r "$top/src" "$work/clean"
bash "$top/tests/layers/includes.sh" "$work/clean" >/dev/null || { echo "fails on the clean tree"; exit 1; }
failures=0
# file to spoil | the include added | what the check must say
while IFS='|' read -r file include said; do
    rm -rf "$work/src" && cp -r "$work/clean" "$work/src"
    echo "$include" >>"$work/src/$file"
    if bash "$top/tests/layers/includes.sh" "$work/src" >"$work/out"; then
        echo "FAIL: $include in src/$file passed the check"
        failures=$((failures + 1))
    elif ! grep -qF "$said" "$work/out"; then
        echo "FAIL: $include in src/$file: the check did not say '$said':"
        cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: the check caught $include in src/$file"
    fi
done <<'CASES'
game/items.cpp|#include "ui/views/render.h"|src/game includes src/ui
session/session.cpp|#include "ui/shell.h"|src/session includes src/ui
play/modes.cpp|#include "session/session.h"|src/play includes src/session
play/walks.cpp|#include <SDL2/SDL_events.h>|SDL or GL below the presentation
world/level_gen.cpp|#include "play/modes.h"|src/world includes src/play
ui/platform/display.cpp|#include "game/game_state.h"|src/ui/platform includes the game
ui/platform/gl_api.cpp|#include "ui/views/layout.h"|src/ui/platform includes the game
ui/input/pointer.cpp|#include "ui/views/render.h"|src/ui/input draws
ui/input/keys.cpp|#include <SDL2/SDL_opengl.h>|src/ui/input draws
ui/views/boxes.cpp|#include "ui/input/pointer.h"|src/ui/views reads input or gives commands
ui/views/hover.cpp|#include "play/dispatch.h"|src/ui/views reads input or gives commands
ui/views/map_view.cpp|#include <SDL2/SDL_events.h>|src/ui/views reads input or gives commands
world/level_gen.cpp|#include "session/session.h"|src/world includes src/session
core/paths.cpp|#include "session/player_folder.h"|src/core includes src/session
core/errors.cpp|#include <SDL2/SDL_messagebox.h>|SDL in src/core
session/session.cpp|#include <SDL2/SDL_video.h>|GL or SDL video below the presentation
game/turns.cpp|#include <SDL2/SDL_keyboard.h>|SDL or GL below the presentation
world/level_gen.h|#include <SDL2/SDL_timer.h>|SDL or GL below the presentation
CASES
exit $failures

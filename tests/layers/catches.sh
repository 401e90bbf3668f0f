#!/usr/bin/env bash
# The include check is not blind: a rule file that includes the presentation makes it fail, and
# so does a rule or world file that includes an SDL header.
set -u
top="${1:?usage: catches.sh <project folder>}"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -r "$top/src" "$work/src"
bash "$top/tests/layers/includes.sh" "$work/src" >/dev/null || { echo "fails on the clean tree"; exit 1; }
cp "$work/src/game/items.cpp" "$work/items.cpp"
echo '#include "ui/render.h"' >>"$work/src/game/items.cpp"
if bash "$top/tests/layers/includes.sh" "$work/src" >"$work/out"; then
    echo "an include of ui/ from src/game passed the check"
    exit 1
fi
grep -q 'src/game includes src/ui' "$work/out" || { cat "$work/out"; exit 1; }
echo "the check caught src/game including ui/render.h"
cp "$work/items.cpp" "$work/src/game/items.cpp"

# An SDL header in the rules and one in the world, each on its own.
for probe in "game/turns.cpp:#include <SDL2/SDL_keyboard.h>" "world/level_gen.h:#include <SDL2/SDL_timer.h>"; do
    file="${probe%%:*}" line="${probe#*:}"
    cp "$work/src/$file" "$work/saved"
    echo "$line" >>"$work/src/$file"
    if bash "$top/tests/layers/includes.sh" "$work/src" >"$work/out"; then
        echo "$line in src/$file passed the check"
        exit 1
    fi
    grep -q "SDL or GL below the presentation" "$work/out" && grep -q "src/$file" "$work/out" ||
        { cat "$work/out"; exit 1; }
    echo "the check caught src/$file including ${line#\#include }"
    cp "$work/saved" "$work/src/$file"
done

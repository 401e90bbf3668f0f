#!/usr/bin/env bash
# The include check is not blind: a rule file that includes the presentation makes it fail.
set -u
top="${1:?usage: catches.sh <project folder>}"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -r "$top/src" "$work/src"
bash "$top/tests/layers/includes.sh" "$work/src" >/dev/null || { echo "fails on the clean tree"; exit 1; }
echo '#include "ui/render.h"' >>"$work/src/game/items.cpp"
if bash "$top/tests/layers/includes.sh" "$work/src" >"$work/out"; then
    echo "an include of ui/ from src/game passed the check"
    exit 1
fi
grep -q 'src/game includes src/ui' "$work/out" || { cat "$work/out"; exit 1; }
echo "the check caught src/game including ui/render.h"

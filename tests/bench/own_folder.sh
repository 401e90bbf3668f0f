#!/usr/bin/env bash
# Every benchmark that starts the game, or a part of it that reaches the player's folder, gives
# it a folder of its own: its source sets XDG_DATA_HOME to a folder it made with mkdtemp. Checked
# on the sources, as the benchmarks themselves take minutes (bench/run also runs each with a
# guarded XDG_DATA_HOME and HOME that must stay empty). The check is then shown a planted
# benchmark that starts the game without a folder of its own, and must catch it.
# Usage: own_folder.sh <bench-dir>
set -u
bench="${1:?usage: own_folder.sh <bench-dir>}"
# What reaches the player's folder: the session, the settings, the program itself.
reaches='\b(start_session|prepare_session|run_game|load_settings|save_settings|player_folder|records_path|keep_game)\(|/ash-moors"'

# check DIR: names each benchmark there that reaches the folder without one of its own.
check() {
    local found=0 source
    for source in "$1"/*.cpp "$1"/*.h; do
        [ -f "$source" ] || continue
        grep -Eq "$reaches" "$source" || continue
        if grep -q 'setenv("XDG_DATA_HOME"' "$source" && grep -q 'mkdtemp(' "$source"; then
            continue
        fi
        echo "$(basename "$source") reaches the player's folder without one of its own"
        found=1
    done
    return $found
}

failures=0
check "$bench" || failures=1
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
cat >"$planted/planted.cpp" <<'PLANTED'
int main(void) {
    const struct start_options seeded = {true, 1, false};
    start_session(&seeded);
}
PLANTED
if check "$planted" >/dev/null; then
    echo "the check missed a benchmark that starts the session in the real player's folder"
    failures=1
fi
[ "$failures" = 0 ] && echo "every benchmark that reaches the player's folder has one of its own"
exit $failures

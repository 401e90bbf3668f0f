# The verdict of a test script: pass and fail tell each check, finish ends the script with the
# verdict of them all. Source it first; run_game needs `game` and `work` set.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

# finish: the script's verdict from the checks so far.
finish() {
    [ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
    echo "all checks passed"
}

# run_game ARGS...: sets status, and out and err to the program's two outputs (124: stuck).
run_game() {
    timeout 20 "$game" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

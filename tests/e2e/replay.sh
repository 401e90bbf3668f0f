#!/usr/bin/env bash
# A game played under X and its recording replayed in the window: stepped one command at a time
# it shows the screen the game showed after each key, a step back and End show the screens of
# there, at 8x it ends on the game's last screen, and the window's title and the panel say it
# is a replay, the panel with its speed, the turn of the total and the replay's keys; --check
# agrees, and the replay leaves the player's files as they were.
# Usage: replay.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

# The map below the log and the panel, but for the panel's rows about the replay and its key
# rows (528 to 672).
signature() {
    local args=() y
    for y in $(seq 96 16 704); do args+=("0,$y,1024,16"); done
    for y in $(seq 0 16 704); do [ "$y" -ge 528 ] && [ "$y" -le 672 ] || args+=("1024,$y,256,16"); done
    shot sig "${args[@]}"
}
banner() { read_text 1056 528 13 | sed 's/ *$//'; }
banner_row() { read_text 1056 $((528 + 16 * $1)) 13 | sed 's/ *$//'; }

start_x
build_xshot
start_game "$game" "$work" --seed 7
wait_window
keys b o b Return
steps=(l l j k h period KP_3)
declare -a seen
for k in "${!steps[@]}"; do
    keys "${steps[$k]}"
    seen[$k]=$(signature)
done
keys q
last=$(signature)
keys y
wait_exit 10
[ "$status" = 0 ] || fail "the game did not end with q, y (status $status)"
recording="$XDG_DATA_HOME/ash-moors/recordings/current.rec"
[ -s "$recording" ] && pass "the game was recorded" || fail "no recording at $recording"
before=$(cd "$XDG_DATA_HOME" && find . -type f -exec md5sum {} + | sort)

start_game "$game" "$work" --replay "$recording"
wait_window "Curse of Ash Moors: a replay"
pass "the window's title says it is a replay"
[ "$(read_text 1056 592 12 | sed 's/ *$//')" = "Spc) pause" ] &&
    [ "$(read_text 1056 672 12 | sed 's/ *$//')" = "Esc) end" ] &&
    pass "the panel shows the replay's keys" ||
    fail "the panel's key rows read '$(read_text 1056 592 12)' ... '$(read_text 1056 672 12)'"
keys space Home
[ "$(banner)" = "REPLAY paused" ] && pass "the panel says the replay is paused" ||
    fail "the panel reads '$(banner)', not 'REPLAY paused'"
keys period period period period # the name's letters and its end
for k in "${!steps[@]}"; do
    keys period
    [ "$(signature)" = "${seen[$k]}" ] && pass "step $((k + 1)) shows the game's screen" || {
        fail "step $((k + 1)) (${steps[$k]}) differs from the game's screen:"
        diff <(echo "${seen[$k]}") <(signature) | head -n 6 >&2
    }
done

[ "$(banner_row 1)" = "speed 1x" ] && [ "$(banner_row 2)" = "turn 7" ] && [ "$(banner_row 3)" = "of 7" ] &&
    pass "paused, the panel shows the speed and the turn of the total" ||
    fail "the panel reads '$(banner_row 1)', '$(banner_row 2)', '$(banner_row 3)'"
keys comma
last_step=$((${#steps[@]} - 1))
[ "$(signature)" = "${seen[$((last_step - 1))]}" ] && [ "$(banner_row 2)" = "turn 6" ] &&
    pass "a step back shows the screen before the last step" || {
    fail "a step back (${steps[$last_step]}) shows another screen, at '$(banner_row 2)':"
    diff <(echo "${seen[$((last_step - 1))]}") <(signature) | head -n 6 >&2
}
keys period
[ "$(signature)" = "${seen[$last_step]}" ] && pass "and . steps on to the last step again" ||
    fail "after the step back, . shows another screen"
keys End
[ "$(signature)" = "$last" ] && [ "$(banner)" = "REPLAY ended" ] &&
    pass "End shows the game's last screen at once" || fail "End: the panel reads '$(banner)'"

keys Home plus plus plus space
[ "$(banner)" = "REPLAY 8x" ] && pass "the panel says the replay runs at 8x" ||
    fail "the panel reads '$(banner)', not 'REPLAY 8x'"
for i in $(seq 100); do
    [ "$(banner)" = "REPLAY ended" ] && break
    sleep 0.1
done
[ "$(banner)" = "REPLAY ended" ] && pass "the replay at 8x comes to its end" ||
    fail "after 10 s the panel reads '$(banner)'"
[ "$(signature)" = "$last" ] && pass "at 8x it ends on the game's last screen" || {
    fail "the replay's last screen differs from the game's:"
    diff <(echo "$last") <(signature) | head -n 6 >&2
}
keys Escape
wait_exit 10
[ "$status" = 0 ] && pass "Escape ends the replay" || fail "Escape: status $status"
after=$(cd "$XDG_DATA_HOME" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] && pass "the replay left the player's files as they were" ||
    fail "the replay changed the player's files: $(diff <(echo "$before") <(echo "$after"))"

"$game" --replay "$recording" --check >"$work/check" 2>&1 && grep -q '^unfinished: Bob, level 1' "$work/check" &&
    pass "--check plays it: $(cat "$work/check")" || fail "--check: $(cat "$work/check")"
head -c 100 "$recording" >"$work/cut.rec"
"$game" --replay "$work/cut.rec" --check >"$work/check" 2>&1
[ $? = 1 ] && grep -q "refused: it ends inside an entry" "$work/check" &&
    pass "a cut recording is refused with the reason" || fail "a cut recording: $(cat "$work/check")"
finish

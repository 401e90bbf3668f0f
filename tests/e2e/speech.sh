#!/usr/bin/env bash
# Speech, off until asked for: F3 turns it on against the tests' stand-in for the speech
# service, which hears what the game says; with the client library missing, or no service to
# reach, the game plays on and its log says once that speech is not available.
# Usage: speech.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/x_session.bash"

stand_in="$(dirname "$game")/speech_stand_in"
[ -x "$stand_in" ] || { echo "no speech_stand_in beside $game" >&2; exit 1; }
"$stand_in" "$work/speech" "$work/said" &
stand_in_pid=$!
trap 'kill "$stand_in_pid" 2>/dev/null; cleanup' EXIT
for _ in $(seq 100); do [ -S "$work/speech" ] && break; sleep 0.05; done
export SPEECHD_ADDRESS="unix_socket:$work/speech"

# heard PRIORITY TEXT: up to five seconds for the stand-in to be asked to say TEXT.
heard() {
    local i
    for i in $(seq 100); do
        grep -qxF "$1	$2" "$work/said" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

start_x
build_xshot

start_game "$game"
wait_window
keys b o b
sleep 0.5
[ -s "$work/said" ] && fail "said while speech is off: $(cat "$work/said")" ||
    pass "nothing is said before F3"
keys F3
heard text "Speech on." && pass "F3 turns speech on" || fail "no 'Speech on.': $(cat "$work/said")"
keys Return period
heard message "You wait." && pass "the first log line is heard: You wait." ||
    fail "the log line was not heard: $(cat "$work/said")"
keys q y
wait_exit 10
[ "$status" = 0 ] || fail "q, y with speech on: exit status $status"
grep -qx "speech=1" "$XDG_DATA_HOME/ash-moors/settings" && pass "and it is remembered" ||
    fail "the settings file holds '$(cat "$XDG_DATA_HOME/ash-moors/settings")'"

said_before=$(grep -c . "$work/said")

# log_row_holds TEXT: one of the log's five rows begins with TEXT within twenty seconds (the
# client library may first try to start a service of its own, which a loaded machine is slow at).
log_row_holds() {
    local i row
    for i in $(seq 200); do
        for row in 0 1 2 3 4; do
            [ "$(read_text 0 $((row * 16)) ${#1})" = "$1" ] && return 0
        done
        sleep 0.1
    done
    return 1
}

# Remembered on, but the library is missing: the game starts, says so once and plays.
ASH_MOORS_SPEECH_LIBRARY=libash-moors-missing-speech.so.0 start_game "$game"
wait_window
log_row_holds "Speech is not available: libash-moors-missing-s" &&
    pass "without the library the log says speech is not available" ||
    fail "no word of the missing library in the log"
keys period F3 F3
quit_game "without the library"
[ "$(grep -c . "$work/said")" = "$said_before" ] || fail "more was said: $(cat "$work/said")"

# No service at all where the address points, and none the client library can start there
# (it would start speech-dispatcher, where installed, by SPEECHD_CMD): told too, and the game
# plays on.
SPEECHD_ADDRESS="unix_socket:$work/nothing-here" SPEECHD_CMD="$work/no-speech-dispatcher" \
    start_game "$game"
wait_window
log_row_holds "Speech is not available: the speech service" &&
    pass "with no service to reach the log says so" || fail "no word of the missing service"
quit_game "with no service"

finish

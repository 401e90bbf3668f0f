#!/usr/bin/env bash
# The command line: --help, --version and --records answer and exit 0 without opening a
# window; a bad option, a bad seed or a stray argument prints one line of reason and where the
# help is on standard error and exits 2; --seed while a game is saved refuses (2) naming the
# hero, the file and --new; --new without a display ends (1) before it sets the saved game
# aside. No display is needed: none of these opens a window (the refusal is checked with SDL's
# offscreen driver, as it comes after the video starts).
# Usage: options.sh <path-to-ash-moors> <source-dir>
set -u
game=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/home" # the player's folder of this test alone
unset DISPLAY WAYLAND_DISPLAY
. "$src/tests/e2e/checks.bash"

run_game -h
short_help=$out
run_game --help
[ "$status" = 0 ] && pass "--help exits 0" || fail "--help: status $status"
[ "$out" = "$short_help" ] && pass "-h prints the same help" || fail "-h: '$short_help'"
for want in "Usage: ash-moors" "--seed N" "--new" "--records" "-h, --help" "--version" "Keys:" "h j k l" \
    "i   " "quit" "m, Ctrl+P" "x   " "t< t>" "o   " "gamepad"; do
    grep -qF -- "$want" "$work/out" || fail "--help does not mention '$want'"
done
[ -z "$err" ] && pass "--help writes only to standard output" || fail "--help on stderr: $err"

version=$(sed -n 's/^project(ash_moors VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
run_game --version
[ "$status" = 0 ] && [ "$out" = "ash-moors $version" ] && pass "--version prints $out" ||
    fail "--version: status $status, '$out' (the project's version is '$version')"

run_game --records
[ "$status" = 0 ] && pass "--records without records exits 0" || fail "--records: status $status"
case "$out" in "No finished games yet"*) pass "and says so" ;; *) fail "--records: '$out'" ;; esac
mkdir -p "$XDG_DATA_HOME/ash-moors"
printf '%s\n' "2026-01-02 10:00	Ann	death	2	900	14" "2026-01-03 11:00	Bo	victory	3	2100	60" \
    "a line that is no record" "2026-01-04 12:00	Cy	victory	3	1500	41" \
    "2026-01-05 13:00	Di	death	3	300	9" "2026-01-06 14:00	Ed	death	2	1200	20" \
    >"$XDG_DATA_HOME/ash-moors/records"
run_game --records
[ "$status" = 0 ] && pass "--records exits 0" || fail "--records with records: status $status"
order=$(echo "$out" | awk 'NR > 1 { print $4 }' | tr '\n' ' ')
[ "$order" = "Cy Bo Di Ed Ann " ] && pass "best first: victories by fewest turns, then deaths by depth and turns" ||
    fail "--records order: '$order' in:
$out"
grep -q "1 lines of .* are no records" "$work/err" && pass "a broken line is skipped and counted" ||
    fail "--records stderr: '$err'"
# --records --daily: the daily games of today's UTC date alone, each with its date and try.
today=$(date -u +%Y-%m-%d)
printf '%s\n' "2026-01-07 15:00	Fay	death	1	50	2	daily $today" \
    "2026-01-07 16:00	Gus	victory	3	3000	70	daily $today try 2" \
    "2026-01-01 16:00	Hal	victory	3	1000	70	daily 2026-01-01" >>"$XDG_DATA_HOME/ash-moors/records"
run_game --records --daily
daily=$(echo "$out" | awk 'NR > 1 { print $4 }' | tr '\n' ' ')
[ "$status" = 0 ] && [ "$daily" = "Gus Fay " ] && echo "$out" | grep -q "$today try 2" &&
    pass "--records --daily lists today's daily games, marked with their tries" ||
    fail "--records --daily: status $status, '$daily' in:
$out"
run_game --records
echo "$out" | grep "Hal" | grep -q "2026-01-01" && echo "$out" | grep "Cy" | grep -q " -$" &&
    pass "--records marks the daily games, and the others with a dash" || fail "--records: $out"
refused "--daily with --seed" "takes no --seed" --daily --seed 7
refused "--records with --seed" "takes no other option but --daily" --records --seed 7

# The reason and the pointer to the help, nothing more: the usage would scroll the reason away.
refused() { # refused WHAT NAMED ARGS...: status 2, two lines on stderr, the first naming NAMED
    local what=$1 named=$2
    shift 2
    run_game "$@"
    local first second lines
    first=$(sed -n 1p "$work/err")
    second=$(sed -n 2p "$work/err")
    lines=$(wc -l <"$work/err")
    if [ "$status" = 2 ] && [ -z "$out" ] && [ "$lines" = 2 ] && [ "$second" = "Try 'ash-moors --help'." ] &&
        case "$first" in "ash-moors: "*"$named"*) true ;; *) false ;; esac then
        pass "$what: '$first', status 2"
    else
        fail "$what: status $status, stdout '$out', stderr ($lines lines):
$err"
    fi
}
refused "an unknown long option" "'--bogus'" --bogus
refused "an unknown short option" "'-x'" -x
refused "an unknown letter after -h" "'-x'" -xh
refused "a value for an option without one" "'--help=1'" --help=1
refused "--seed without its number" "'--seed'" --seed
refused "an argument that is no option" "'stray'" stray

# --seed takes decimal digits alone, from 0 to 4294967295.
for bad in "+7" " 7" "7 " "7x" "-1" "0x10" "4294967296" "99999999999999999999999" ""; do
    refused "--seed '$bad'" "not '$bad'" --seed "$bad"
done
# An accepted seed gets past the parsing: the stray argument after it is what is refused.
for good in 0 7 007 4294967295; do
    refused "--seed $good, then a stray argument" "unexpected argument 'stray'" --seed "$good" stray
    refused "--seed=$good, then a stray argument" "unexpected argument 'stray'" --seed="$good" stray
done

# A saved game: --seed refuses before any window would open; the video starts first, here on
# SDL's offscreen driver (a start that is not refused would run unseen until run_game's timeout).
brink="$(dirname "$game")/brink_save"
"$brink" >/dev/null || fail "brink_save could not write a save"
for seed in 7 0 4294967295; do
    SDL_VIDEODRIVER=offscreen run_game --seed "$seed"
    [ "$status" = 2 ] && pass "--seed $seed while a game is saved exits 2" ||
        fail "--seed $seed with a save: $status"
    for want in "Doomed" "$XDG_DATA_HOME/ash-moors/save" "--new --seed $seed "; do
        grep -qF -- "$want" "$work/err" || fail "the refusal does not name '$want': $err"
    done
done
SDL_VIDEODRIVER=offscreen run_game --daily
[ "$status" = 2 ] && grep -qF -- "--new --daily to set" "$work/err" &&
    pass "--daily while a game is saved exits 2 and names --new --daily" ||
    fail "--daily with a save: $status, $err"
[ -s "$XDG_DATA_HOME/ash-moors/save" ] && pass "the refused --seed leaves the save" ||
    fail "the save is gone after a refused --seed"
kept=$(md5sum <"$XDG_DATA_HOME/ash-moors/save")
# --new stops at the display, which is missing here, before it sets the save aside.
run_game --new
[ "$status" = 1 ] && grep -q "No display available" "$work/err" ||
    fail "--new without a display: status $status, '$err'"
[ "$(md5sum <"$XDG_DATA_HOME/ash-moors/save")" = "$kept" ] &&
    [ ! -e "$XDG_DATA_HOME/ash-moors/save.abandoned" ] && pass "--new without a display leaves the saved game where it was" ||
    fail "--new without a display moved or changed the save"

finish

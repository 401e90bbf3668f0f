#!/usr/bin/env bash
# The layer tests carry a label of their own, and the sanitizer run of run-tests selects them.
# Usage: labels.sh <build-dir> <run-tests>
set -u
build="${1:?usage: labels.sh <build-dir> <run-tests>}"
run_tests="${2:?usage: labels.sh <build-dir> <run-tests>}"
listed() { # listed FILTER: the names of the build's tests that carry a label FILTER matches
    ctest --test-dir "$build" -N -L "$1" | sed -n 's/^ *Test *#[0-9]*: \([^ ]*\).*/\1/p' | sort
}
failures=0
all=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: \(layers_[^ ]*\).*/\1/p' | sort)
labelled=$(listed '^layers$')
if [ -n "$all" ] && [ "$labelled" = "$all" ]; then
    echo "label layers: $(echo $labelled)"
else
    echo "the layer tests are '$(echo $all)', label layers has '$(echo $labelled)'"
    failures=1
fi
# The label filter of the ctest run in build-asan.
filter=$(sed -n '/ctest --test-dir build-asan/,/|| status/s/.* -L '"'"'\([^'"'"']*\)'"'"'.*/\1/p' "$run_tests")
if [ -z "$filter" ]; then
    echo "no -L filter found for build-asan in $run_tests"
    failures=1
elif listed "$filter" | grep -qx layers_rules_without_sdl; then
    echo "the sanitizer run's filter '$filter' runs layers_rules_without_sdl"
else
    echo "the sanitizer run's filter '$filter' leaves out layers_rules_without_sdl"
    failures=1
fi
exit $failures

#!/usr/bin/env bash
# The full soak: 1,000,000 random key events over 100 seeds (10,000 a seed, plus the quest
# driver's keys mixed in), the record invariants checked after every event, in a build with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. ./run-tests runs a share of
# the same test; this is the whole of it. Builds its sanitizer build into build-soak/ (or the
# folder given) and takes some minutes.
# Usage: bench/soak_full.sh [build-dir]
set -u
cd "$(dirname "$0")/.." || exit 1
build="${1:-build-soak}"
cmake -S . -B "$build" -DASH_SANITIZE=ON >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target soak_tests >/dev/null || exit 1
cd "$build" || exit 1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 SOAK_SEEDS=100 SOAK_EVENTS=10000 \
    ./soak_tests --gtest_brief=1 | grep -E '^soak:|FAILED|Failure|ERROR' 
exit "${PIPESTATUS[0]}"

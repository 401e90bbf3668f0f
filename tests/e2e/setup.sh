#!/usr/bin/env bash
# The set-up that ./play and ./run-tests share: a user who is not root and lacks a package is
# told the one line to run, the functions return to their caller instead of ending its shell,
# and the callers stop there: nothing is built, started or tested. The same user without
# Debian's source packages is told how to enable them.
# Usage: bash setup.sh <path-to-ash-moors> <source-dir>
set -u
src=$2
# A copy of the scripts that any user can read, wherever the checkout lives, beside stand-ins
# for the programs the callers would go on to run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/tree/build" "$work/bin"
cp "$src/scripts/setup.sh" "$src/scripts/enable_deb_src.sh" "$work/tree/scripts/"
cp "$src/play" "$src/run-tests" "$work/tree/"
stand_in() { # name, then the line it prints
    printf '#!/bin/sh\necho "%s"\n' "$2" >"$1"
    chmod 755 "$1"
}
stand_in "$work/tree/build/ash-moors" "the game started"
stand_in "$work/bin/cmake" "cmake ran"
stand_in "$work/bin/ctest" "ctest ran"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query" # nothing is installed
printf '#!/bin/sh\nexit 100\n' >"$work/bin/apt-get"  # no source package can be had
chmod 755 "$work/bin/dpkg-query" "$work/bin/apt-get"
chmod -R a+rX "$work"

as_user() { # runs bash with these arguments as a user who is not root
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$work/bin:$PATH" bash "$@"
    else
        env PATH="$work/bin:$PATH" bash "$@"
    fi
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=1
}

probe='
    . "$1" || exit 2
    install_packages
    echo "install_packages returned $?"
    setup_build "$2/b"
    echo "setup_build returned $?"
'
out=$(as_user -c "$probe" probe "$work/tree/scripts/setup.sh" "$work" 2>&1)
echo "$out" | grep -q "^  sudo apt-get install .*libsdl2-dev" || fail "no install line in: $out"
echo "$out" | grep -qx "install_packages returned 1" || fail "install_packages: $out"
echo "$out" | grep -qx "setup_build returned 1" || fail "setup_build: $out"
echo "$out" | grep -q "cmake ran" && fail "setup_build configured: $out"

out=$(as_user "$work/tree/play" 2>&1)
status=$?
[ "$status" = 1 ] || fail "./play: status $status, not 1: $out"
echo "$out" | grep -q "sudo apt-get install" || fail "./play: no install line in: $out"
echo "$out" | grep -q "the game started\|cmake ran" && fail "./play went on: $out"

out=$(as_user "$work/tree/run-tests" 2>&1)
status=$?
[ "$status" = 1 ] || fail "./run-tests: status $status, not 1: $out"
echo "$out" | grep -q "ctest ran\|cmake ran" && fail "./run-tests went on: $out"

out=$(as_user "$work/tree/scripts/enable_deb_src.sh" 2>&1)
status=$?
[ "$status" = 1 ] || fail "enable_deb_src.sh: status $status, not 1: $out"
echo "$out" | grep -q "as root, add a deb-src entry" || fail "enable_deb_src.sh said: $out"

[ "$failures" = 0 ] && echo "setup: ok"
exit $failures

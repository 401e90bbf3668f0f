#!/usr/bin/env bash
# The set-up that ./play and ./run-tests share: a user who is not root and lacks a package is
# told the one line to run, and nothing is built.
# Usage: bash setup.sh <path-to-ash-moors> <source-dir>
set -u
src=$2
# A copy that any user can read, wherever the checkout lives.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/scripts/setup.sh" "$work/setup.sh"
chmod 755 "$work"
chmod 644 "$work/setup.sh"
probe='
    . "$1" || exit 2
    RUNTIME_PACKAGES="cmake no-such-package-of-ash-moors"
    install_packages
    echo "went on"
'
if [ "$(id -u)" -eq 0 ]; then
    out=$(setpriv --reuid=65534 --regid=65534 --clear-groups bash -c "$probe" probe "$work/setup.sh" 2>&1)
else
    out=$(bash -c "$probe" probe "$work/setup.sh" 2>&1)
fi
status=$?
failures=0
[ "$status" = 1 ] || { echo "FAIL: status $status, not 1"; failures=1; }
echo "$out" | grep -qx "  sudo apt-get install no-such-package-of-ash-moors" ||
    { echo "FAIL: no install line in: $out"; failures=1; }
echo "$out" | grep -q "went on" && { echo "FAIL: the set-up went on"; failures=1; }
[ "$failures" = 0 ] && echo "setup: ok"
exit $failures

#!/usr/bin/env bash
# Debian's reprotest on the package: the source tree (its committed and unignored files) built
# by dpkg-buildpackage once as it is and once under reprotest's default variations (another
# build path, time, time zone, locale, umask, home, kernel name, CPU count, host and domain
# name, ASLR, environment, directory order), the two .deb files compared by diffoscope. It
# installs reprotest, diffoscope, disorderfs and faketime when they are missing. The first build
# runs on one CPU, as reprotest has it, the second on several: two minutes or so on this machine,
# so it runs by hand, not in ./run-tests.
# Usage: scripts/reprotest.sh [FOLDER]   (FOLDER keeps the .deb files and diffoscope's report)
#   REPROTEST_ARGS adds reprotest's own options. Its variation of the build's user (left out by
#   default) needs a user to build as and sudo: Debian 12's sudo refuses reprotest's
#   "sudo -h localhost", so it cannot run there.
set -u
cd "$(dirname "$0")/.." || exit 1
[ "$(id -u)" = 0 ] || { echo "reprotest.sh: the variations of host name and user need root" >&2; exit 1; }
packages="reprotest diffoscope-minimal disorderfs faketime git dpkg-dev debhelper"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=900 $missing \
        >/dev/null || exit 1
fi
version=$(dpkg-parsechangelog -S Version)
work=${1:-$(mktemp -d)}
mkdir -p "$work" && work=$(realpath "$work")
rm -rf "$work/source" "$work/out"
mkdir -p "$work/source/ash-moors-$version"
git ls-files -z --cached --others --exclude-standard |
    tar -c --null -T - --ignore-failed-read 2>/dev/null | tar -x -C "$work/source/ash-moors-$version"

cd "$work/source/ash-moors-$version" || exit 1
# shellcheck disable=SC2086 # REPROTEST_ARGS holds several arguments
reprotest --verbosity 1 --store-dir "$work/out" ${REPROTEST_ARGS:-} . -- null \
    >"$work/reprotest.log" 2>&1
status=$?
grep -E "^(INFO|WARNING):reprotest[.a-z]*:(build \"|.*variation|No differences|IGNORING)" \
    "$work/reprotest.log" | sed 's/^/  /'
if [ "$status" = 0 ]; then
    echo "reprotest: the same .deb files under the variations:"
    sed 's|\./\.\./||; s/^/  /' "$work/out/SHA256SUMS"
else
    tail -n 40 "$work/reprotest.log"
    [ -f "$work/out/experiment-1.diffoscope.out" ] && head -n 80 "$work/out/experiment-1.diffoscope.out"
    echo "reprotest: status $status (the log: $work/reprotest.log)"
fi
[ $# -ge 1 ] || rm -rf "$work"
exit $status

#!/usr/bin/env bash
# The Debian package, as root: built by CPack from this build, checked by lintian (no error),
# installed with apt-get, its program asked for its version and started under Xvfb by its
# installed path (closing the window ends with status 0), then purged, after which nothing of
# it is left. Without root, or with ash-moors already installed here, it is skipped (77).
# Usage: deb.sh <build-dir> <source-dir> <version> [<built-for data folder>]
set -u
build=$(realpath "$1")
src=$(realpath "$2")
version=$3
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
# The dpkg database is the machine's: two copies of this test (two checkouts tested at once)
# take turns, and a package that someone installed here is not touched.
exec 9>/run/lock/ash-moors-package-test.lock
flock -w 240 9 || { echo "another package test held the lock for 4 minutes"; exit 1; }
if dpkg-query -W -f='${Status}' ash-moors 2>/dev/null | grep -q "installed"; then
    echo "skipped: ash-moors is installed on this machine already and is left alone"
    exit 77
fi
game="$build/ash-moors" # xshot is found beside it
. "$src/tests/e2e/x_session.bash"
export XDG_DATA_HOME="$work/xdg"
mkdir -p "$work/xdg"
installed=0
# Whatever happens, the package does not outlive the test.
trap '[ "$installed" = 1 ] && dpkg -P ash-moors >/dev/null 2>&1; cleanup' EXIT

# apt-get reads the package as its own unprivileged user.
chmod 755 "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb="$work/pkg/ash-moors_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb; cpack said:"; cat "$work/cpack.log"; exit 1; }
chmod 755 "$work/pkg"
pass "cpack made $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q "libsdl2-2.0-0" && echo "$depends" | grep -q "libc6 (>=" &&
    pass "dependencies from the binary: $depends" || fail "dependencies: $depends"

lintian --tag-display-limit 0 -I "$deb" >"$work/lintian.out" 2>"$work/lintian.err"
sed 's/^/  lintian: /' "$work/lintian.out"
grep -q '^E:' "$work/lintian.out" && fail "lintian reports errors" ||
    pass "lintian: no error ($(grep -c '^W:' "$work/lintian.out") warnings)"

apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install"; exit 1; }
installed=1
files=$(dpkg -L ash-moors)
pass "apt-get installed it: $(echo "$files" | wc -l) paths"

# Root's PATH on Debian has no /usr/games: the program is run by its installed path. A program
# whose option table has no "version" would only try to start the game here.
if grep -qE '\{ *"version"' "$src"/src/main.cpp "$src"/src/*/*.cpp 2>/dev/null; then
    out=$(env -u DISPLAY /usr/games/ash-moors --version 2>&1)
    status=$?
    [ "$status" = 0 ] && [ "$out" = "ash-moors $version" ] && pass "--version: $out" ||
        fail "--version: status $status, $out"
else
    echo "note: the program has no --version option yet; not asked"
fi

start_x
build_xshot
start_game /usr/games/ash-moors "$work"
wait_window
"$work/xshot" --close "$wid"
wait_exit 10
[ "$status" = 0 ] && pass "the installed program opened its window and ended with 0 when it was closed" ||
    fail "the installed program: status $status, stderr $(cat "$work/err")"

apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=120 ash-moors >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
installed=0
dpkg -L ash-moors >/dev/null 2>&1 && fail "dpkg -L still knows ash-moors" ||
    pass "dpkg -L finds nothing of ash-moors"
left=""
for path in $files; do
    # Shared folders (/usr/share/icons/...) belong to other packages too; the game's own go.
    [ -d "$path" ] && ! [ -L "$path" ] && continue
    [ -e "$path" ] || [ -L "$path" ] && left="$left $path"
done
for folder in /usr/share/games/ash-moors /usr/share/doc/ash-moors; do
    [ -e "$folder" ] && left="$left $folder"
done
[ -z "$left" ] && pass "every installed file and the game's folders are gone" || fail "left behind:$left"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "deb: ok"

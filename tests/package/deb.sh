#!/usr/bin/env bash
# The Debian package as a packager checks it, as root: the source tree (its committed and
# unignored files) built twice by dpkg-buildpackage in two folders, once with the unit tests and
# once without, giving byte-identical .deb files; its program built with every hardening flag;
# lintian --pedantic on the .changes with nothing to say; Depends naming what opens the window;
# autopkgtest's own tests passing on this machine (the null runner), which installs it; the
# installed game started under Xvfb with its icon on its window, closed with status 0; then
# purged, after which nothing of it is left. Without root, or with ash-moors already installed
# here, it is skipped (77).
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
flock -w 600 9 || { echo "another package test held the lock for 10 minutes"; exit 1; }
if dpkg-query -W -f='${Status}' ash-moors 2>/dev/null | grep -q "installed"; then
    echo "skipped: ash-moors is installed on this machine already and is left alone"
    exit 77
fi
game="$build/ash-moors" # xshot is found beside it
. "$src/tests/e2e/x_session.bash"
installed=0
# Whatever happens, the package does not outlive the test.
trap '[ "$installed" = 1 ] && dpkg -P ash-moors >/dev/null 2>&1; cleanup' EXIT
# apt-get reads the package as its own unprivileged user.
chmod 755 "$work"
arch=$(dpkg --print-architecture)

# copy_source DIR: the files git knows of, or would (tracked and unignored), into
# DIR/ash-moors-VERSION, the folder name a source package has; no build folder comes along.
copy_source() {
    mkdir -p "$1/ash-moors-$version"
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && tar -c --null -T - --ignore-failed-read 2>/dev/null) |
        tar -x -C "$1/ash-moors-$version"
}
# build_package DIR OPTIONS ARGS...: dpkg-buildpackage in DIR's copy, two jobs.
build_package() {
    local dir="$1" options="$2"
    shift 2
    (cd "$dir/ash-moors-$version" &&
        DEB_BUILD_OPTIONS="$options parallel=2" dpkg-buildpackage -us -uc "$@") \
        >"$dir/build.log" 2>&1 || { tail -n 60 "$dir/build.log"; fail "dpkg-buildpackage in $dir"; exit 1; }
}
command -v git >/dev/null && git -C "$src" rev-parse --git-dir >/dev/null 2>&1 ||
    { fail "the source folder is no git checkout: which files make the source is unknown"; exit 1; }

copy_source "$work/one"
build_package "$work/one" ""
changes="$work/one/ash-moors_${version}_$arch.changes"
deb="$work/one/ash-moors_${version}_$arch.deb"
[ -f "$changes" ] && [ -f "$deb" ] && [ -f "$work/one/ash-moors_$version.dsc" ] &&
    pass "dpkg-buildpackage made the source package, $(basename "$deb") and its .changes" ||
    { fail "dpkg-buildpackage made: $(ls "$work/one")"; exit 1; }
grep -q "tests passed, 0 tests failed" "$work/one/build.log" &&
    pass "dh_auto_test: $(grep "tests passed" "$work/one/build.log")" ||
    fail "the build ran no unit test"

# The second build, binaries only and without the tests, from another folder.
copy_source "$work/two"
build_package "$work/two" "nocheck" -b
grep -q "tests passed" "$work/two/build.log" && fail "nocheck still ran the tests"
for package in ash-moors ash-moors-dbgsym; do
    file="${package}_${version}_$arch.deb"
    if cmp -s "$work/one/$file" "$work/two/$file"; then
        pass "two builds made the same $file, byte for byte ($(sha256sum <"$work/one/$file" | cut -c1-16))"
    else
        fail "$file differs between the two builds"
        command -v diffoscope >/dev/null && diffoscope "$work/one/$file" "$work/two/$file" | head -n 40
    fi
done

# The program as built: position independent, relocations read-only and bound at start, the
# stack protected, the C library's checked functions used.
program="$work/one/ash-moors-$version/debian/ash-moors/usr/games/ash-moors"
headers=$(readelf -W -h -l -d "$program")
fortified=$(readelf -W --dyn-syms "$program" | grep -oE "__[a-z]+_chk" | grep -v "^__stack_chk" | sort -u)
hardening=""
echo "$headers" | grep -q "Type: *DYN" || hardening="$hardening, not position independent"
echo "$headers" | grep -q "GNU_RELRO" || hardening="$hardening, no read-only relocations"
echo "$headers" | grep -qE "\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW" || hardening="$hardening, no BIND_NOW"
readelf -W --dyn-syms "$program" | grep -q "__stack_chk_fail" || hardening="$hardening, no stack protector"
[ -n "$fortified" ] || hardening="$hardening, no fortified function"
[ -z "$hardening" ] && pass "hardened: PIE, RELRO, BIND_NOW, stack protector, fortified" $fortified ||
    fail "the program is built without hardening:${hardening#,}"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for needed in libgl1 libsdl2-2.0-0 "libc6 (>="; do
    echo ", $depends," | grep -qF ", $needed" || fail "Depends lacks $needed: $depends"
done
echo "$recommends" | grep -q "libgl1-mesa-dri" || fail "Recommends lacks Mesa's drivers: $recommends"
pass "Depends: $depends; Recommends: $recommends"

# Every tag lintian shows fails: those kept are overridden, with the reason, in debian/.
lintian --pedantic -I -E --tag-display-limit 0 "$changes" >"$work/lintian.out" 2>"$work/lintian.err"
echo "lintian --pedantic -I -E on $(basename "$changes"):"
sed 's/^/  lintian: /' "$work/lintian.out"
grep -v "running with root privileges" "$work/lintian.err" | sed 's/^/  lintian (stderr): /'
grep -qE '^[EWIPX]:' "$work/lintian.out" && fail "lintian has something to say" ||
    pass "lintian --pedantic: no error, warning or note, none left unexplained"

# autopkgtest's own tests, run here: it installs the package and what the tests need.
installed=1
autopkgtest --no-built-binaries "$deb" "$work/one/ash-moors_$version.dsc" -- null \
    >"$work/autopkgtest.log" 2>&1
status=$?
sed -n '/^version\|^records\|^window/p' "$work/autopkgtest.log" | sed 's/^/  autopkgtest: /'
[ "$status" = 0 ] && pass "autopkgtest (null runner) passed" ||
    { tail -n 40 "$work/autopkgtest.log"; fail "autopkgtest: status $status"; }
dpkg-query -W -f='${Status}' ash-moors 2>/dev/null | grep -q "install ok installed" ||
    { fail "autopkgtest did not leave ash-moors installed"; exit 1; }
files=$(dpkg -L ash-moors)
pass "installed: $(echo "$files" | wc -l) paths"
for size in 16 22 24 32 48 64 128 256; do
    echo "$files" | grep -qx "/usr/share/icons/hicolor/${size}x$size/apps/ash-moors.png" ||
        fail "no ${size}x$size icon installed"
done

# Root's PATH on Debian has no /usr/games: the program is run by its installed path.
start_x
build_xshot
start_game /usr/games/ash-moors "$work"
wait_window
icon=$("$work/xshot" --icon "$wid" "$src/data/icons/ash-moors-64.png")
[ "$icon" = "icon 64 64 0" ] && pass "the installed game's window has its icon: $icon" ||
    fail "the installed game's window icon: $icon; stderr $(cat "$work/err")"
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

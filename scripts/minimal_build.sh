#!/usr/bin/env bash
# The Debian package built twice from the same source: on this machine, with everything it has
# installed, and in a minimal chroot that holds only build-essential (mmdebstrap's buildd
# variant) and the package's Build-Depends, laid from this machine's own apt sources. The two
# .deb files must be the same, byte for byte: a Build-Depends that the package lacks, or a
# package that the build picks up only where it happens to be installed, shows as a difference
# (diffoscope tells which). Needs root, mmdebstrap and the network to the apt sources; takes a
# few minutes, so it runs by hand, not in ./run-tests.
# Usage: scripts/minimal_build.sh [FOLDER]   (FOLDER keeps the builds; a temporary one otherwise)
set -u
cd "$(dirname "$0")/.." || exit 1
src=$(pwd)
[ "$(id -u)" = 0 ] || { echo "minimal_build.sh: a chroot needs root" >&2; exit 1; }
for tool in mmdebstrap dpkg-buildpackage git; do
    command -v "$tool" >/dev/null || {
        echo "minimal_build.sh: $tool is missing (apt-get install mmdebstrap dpkg-dev git)" >&2
        exit 1
    }
done
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
[ -f "$sources" ] || { echo "minimal_build.sh: this machine has no apt sources to lay the chroot from" >&2; exit 1; }
. /etc/os-release
suite=$VERSION_CODENAME
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
work=${1:-$(mktemp -d)}
mkdir -p "$work" && work=$(realpath "$work")
jobs=$(nproc)

# The files git knows of, or would (tracked and unignored), as the package test copies them.
copy_source() {
    rm -rf "$1" && mkdir -p "$1/ash-moors-$version"
    git ls-files -z --cached --others --exclude-standard |
        tar -c --null -T - --ignore-failed-read 2>/dev/null | tar -x -C "$1/ash-moors-$version"
}

echo "built here, with every package this machine has installed ($(dpkg-query -W | wc -l))"
copy_source "$work/here"
(cd "$work/here/ash-moors-$version" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$work/here.log" 2>&1 || { tail -n 40 "$work/here.log"; echo "the build here failed" >&2; exit 1; }

echo "built in a minimal $suite chroot from $sources, with only the Build-Depends"
copy_source "$work/chroot"
mkdir -p "$work/chroot/out"
# The hooks run with the chroot's /proc, /sys and /dev mounted; $1 is the chroot.
mmdebstrap --variant=buildd "$suite" /dev/null "$sources" \
    --customize-hook="mkdir \"\$1/build\"" \
    --customize-hook="copy-in $work/chroot/ash-moors-$version /build" \
    --customize-hook="chroot \"\$1\" sh -c 'cd /build/ash-moors-$version && apt-get build-dep -y -qq ./ >/dev/null && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b'" \
    --customize-hook="chroot \"\$1\" dpkg-query -W >$work/chroot/out/packages" \
    --customize-hook="cp \"\$1\"/build/*.deb $work/chroot/out/" \
    >"$work/chroot.log" 2>&1 || { tail -n 40 "$work/chroot.log"; echo "the chroot's build failed" >&2; exit 1; }
echo "the chroot held $(wc -l <"$work/chroot/out/packages") packages"

status=0
for package in ash-moors ash-moors-dbgsym; do
    file="${package}_${version}_$arch.deb"
    if cmp -s "$work/here/$file" "$work/chroot/out/$file"; then
        echo "same: $file ($(sha256sum <"$work/here/$file" | cut -c1-16))"
    else
        echo "DIFFERENT: $file"
        command -v diffoscope >/dev/null && diffoscope "$work/here/$file" "$work/chroot/out/$file" | head -n 60
        status=1
    fi
done
# needed DEB: the shared libraries that the program in DEB links.
needed() {
    dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/games/ash-moors >"$work/program"
    readelf -d "$work/program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '
}
for where in here chroot/out; do
    deb="$work/$where/ash-moors_${version}_$arch.deb"
    echo "${where%/out}: Depends: $(dpkg-deb -f "$deb" Depends)"
    echo "${where%/out}: the program links $(needed "$deb")"
done
[ $# -ge 1 ] || rm -rf "$work"
exit $status

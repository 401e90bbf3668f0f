#!/usr/bin/env bash
# Enables Debian's source packages, which apt-get source needs: a deb-src entry for the Debian
# archive the machine already uses, then apt-get update. Does nothing when they are enabled
# already; exits 1, saying what to do, when they are not and it is not run as root.
set -u

apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Debian's source packages are not enabled; as root, add a deb-src entry for the" >&2
    echo "Debian archive to /etc/apt/sources.list.d/ and run apt-get update." >&2
    exit 1
fi
list=/etc/apt/sources.list.d/debian-src.sources
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list" || exit 1
elif [ -f /etc/apt/sources.list ]; then
    list=/etc/apt/sources.list.d/debian-src.list
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$list" || exit 1
else
    echo "No Debian archive is listed in /etc/apt/: add a deb-src entry for it by hand." >&2
    exit 1
fi
echo "Enabled Debian's source packages in $list"
apt-get update -qq

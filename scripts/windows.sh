# shellcheck shell=bash
# The Windows build, shared by ./run-tests and a developer: Debian's MinGW-w64 cross compiler
# (with POSIX threads), SDL2 and zlib compiled from Debian's source packages (unpacked once
# and kept in build-windows/sources/), the game linked statically into build-windows/, and the
# archive build-windows/ash-moors-<version>-windows-x86_64.zip; Wine and Xvfb for its tests.
# Usage: setup_windows_build (after sourcing scripts/setup.sh); returns 1 when a step fails.
# Run as a script, it builds the archive and prints its path.

WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 xvfb dpkg-dev"
WINDOWS_DIR=build-windows

. "$(dirname "${BASH_SOURCE[0]}")/debian_sources.sh"

# What needs apt, apart (run-tests calls it first), then the build.
prepare_windows_build() {
    prepare_debian_libraries "$WINDOWS_DIR" "$WINDOWS_PACKAGES"
}

setup_windows_build() {
    prepare_windows_build &&
        build_with_debian_libraries "$WINDOWS_DIR" \
            cmake -DCMAKE_TOOLCHAIN_FILE=windows/toolchain.cmake
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    cd "$(dirname "$0")/.." || exit 1
    . scripts/setup.sh
    setup_windows_build || exit 1
    ls "$(pwd)/$WINDOWS_DIR"/ash-moors-*-windows-x86_64.zip
fi

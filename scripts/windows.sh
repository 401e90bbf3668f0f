# shellcheck shell=bash
# The Windows build, shared by ./run-tests and a developer: Debian's MinGW-w64 cross compiler
# (with POSIX threads), SDL2 and zlib compiled from Debian's source packages (unpacked once
# and kept in build-windows/sources/), the game linked statically into build-windows/, and the
# archive build-windows/ash-moors-<version>-windows-x86_64.zip; Wine and Xvfb for its tests.
# Usage: setup_windows_build (after sourcing scripts/setup.sh); returns 1 when a step fails.
# Run as a script, it builds the archive and prints its path.

WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 xvfb dpkg-dev"
WINDOWS_DIR=build-windows

# The web build's fetch of Debian's source packages, into build-windows/sources/.
. "$(dirname "${BASH_SOURCE[0]}")/web.sh"

# What needs apt (the packages, the sources), apart: run-tests does it first, then compiles the
# rest while the tests, which use apt themselves, run.
prepare_windows_build() {
    RUNTIME_PACKAGES="$RUNTIME_PACKAGES $WINDOWS_PACKAGES" install_packages || return 1
    WEB_DIR=$WINDOWS_DIR fetch_debian_source libsdl2 libsdl2-dev >/dev/null || return 1
    WEB_DIR=$WINDOWS_DIR fetch_debian_source zlib zlib1g-dev >/dev/null || return 1
}

setup_windows_build() {
    prepare_windows_build || return 1
    local sdl2 zlib home
    sdl2=$(WEB_DIR=$WINDOWS_DIR fetch_debian_source libsdl2 libsdl2-dev) || return 1
    zlib=$(WEB_DIR=$WINDOWS_DIR fetch_debian_source zlib zlib1g-dev) || return 1
    # A folder configured from another source folder is configured anew; its sources/ stay.
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$WINDOWS_DIR/CMakeCache.txt" 2>/dev/null)
    if [ -n "$home" ] && [ "$home" != "$(pwd)" ]; then
        rm -rf "$WINDOWS_DIR/CMakeCache.txt" "$WINDOWS_DIR/CMakeFiles" || return 1
    fi
    cmake -S . -B "$WINDOWS_DIR" -DCMAKE_TOOLCHAIN_FILE=windows/toolchain.cmake \
        -DASH_SDL2_SOURCE="$sdl2" -DASH_ZLIB_SOURCE="$zlib" >/dev/null || return 1
    cmake --build "$WINDOWS_DIR" -j "$(nproc)" || return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    cd "$(dirname "$0")/.." || exit 1
    . scripts/setup.sh
    setup_windows_build || exit 1
    ls "$(pwd)/$WINDOWS_DIR"/ash-moors-*-windows-x86_64.zip
fi

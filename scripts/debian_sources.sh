# shellcheck shell=bash
# The builds that compile SDL2 and zlib themselves from Debian's source packages (Windows,
# scripts/windows.sh; the web, scripts/web.sh; cmake/debian_libraries.cmake compiles them): the
# sources, unpacked once and kept in the build folder's sources/, and the build configured with
# them. The functions return 1 when a step fails.

# fetch_debian_source FOLDER PACKAGE BINARY: unpacks Debian's source package PACKAGE once into
# FOLDER/sources/PACKAGE/ and prints its folder: the version of the installed binary package
# BINARY where the archive has it, else another it offers.
fetch_debian_source() {
    local package="$2" into="$1/sources/$2" found version
    found=$(ls -d "$into"/*/ 2>/dev/null | head -n 1)
    if [ -z "$found" ]; then
        scripts/enable_deb_src.sh >&2 || return 1
        rm -rf "$into" && mkdir -p "$into" || return 1
        for version in $(dpkg-query -W -f='${source:Version}' "$3" 2>/dev/null) \
            $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
            (cd "$into" && apt-get source -qq "$package=$version" >/dev/null 2>&1) && break
            rm -rf "${into:?}"/*
        done
        found=$(ls -d "$into"/*/ 2>/dev/null | head -n 1)
        if [ -z "$found" ]; then
            echo "apt-get source $package found no version to fetch" >&2
            return 1
        fi
    fi
    (cd "$found" && pwd)
}

# prepare_debian_libraries FOLDER PACKAGES: what such a build needs apt for, apart (run-tests
# does it first, then compiles the rest while the tests, which use apt themselves, run): the
# packages PACKAGES beside the game's own (scripts/setup.sh), and SDL2's and zlib's sources in
# FOLDER/sources/.
prepare_debian_libraries() {
    RUNTIME_PACKAGES="$RUNTIME_PACKAGES $2" install_packages || return 1
    fetch_debian_source "$1" libsdl2 libsdl2-dev >/dev/null || return 1
    fetch_debian_source "$1" zlib zlib1g-dev >/dev/null || return 1
}

# build_with_debian_libraries FOLDER CONFIGURE...: configures the root folder into FOLDER by the
# command CONFIGURE (cmake with the build's toolchain, or emcmake cmake), naming SDL2's and
# zlib's sources, and builds it.
build_with_debian_libraries() {
    local dir="$1" sdl2 zlib home
    shift
    sdl2=$(fetch_debian_source "$dir" libsdl2 libsdl2-dev) || return 1
    zlib=$(fetch_debian_source "$dir" zlib zlib1g-dev) || return 1
    # A folder configured from another source folder is configured anew; its sources/ stay.
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt" 2>/dev/null)
    if [ -n "$home" ] && [ "$home" != "$(pwd)" ]; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" || return 1
    fi
    "$@" -S . -B "$dir" -DASH_SDL2_SOURCE="$sdl2" -DASH_ZLIB_SOURCE="$zlib" >/dev/null || return 1
    cmake --build "$dir" -j "$(nproc)" || return 1
}

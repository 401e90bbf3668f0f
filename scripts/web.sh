# shellcheck shell=bash
# The web build, shared by ./play-web and ./run-tests: Debian's emscripten, the browsers that
# test it (chromium, and firefox-esr under Xvfb), SDL2 and zlib compiled from Debian's source
# packages (unpacked once and kept in build-web/sources/), the game compiled into build-web/site/.
# Usage: setup_web_build (after sourcing scripts/setup.sh); returns 1 when a step fails.

WEB_PACKAGES="emscripten chromium firefox-esr xvfb python3-websocket dpkg-dev zopfli"
WEB_DIR=build-web
# Debian's node may sit beside another one on PATH; emcc needs Debian's acorn either way.
export NODE_PATH=/usr/share/nodejs

# Unpacks Debian's source package $1 once into build-web/sources/$1/ and prints its folder: the
# version of the installed binary package $2 where the archive has it, else another it offers.
fetch_debian_source() {
    local package="$1" into="$WEB_DIR/sources/$1" found version
    found=$(ls -d "$into"/*/ 2>/dev/null | head -n 1)
    if [ -z "$found" ]; then
        scripts/enable_deb_src.sh >&2 || return 1
        rm -rf "$into" && mkdir -p "$into" || return 1
        for version in $(dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null) \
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

# What needs apt (the packages, the sources), apart: run-tests does it first, then compiles the
# rest while the tests, which use apt themselves, run.
prepare_web_build() {
    RUNTIME_PACKAGES="$RUNTIME_PACKAGES $WEB_PACKAGES" install_packages || return 1
    fetch_debian_source libsdl2 libsdl2-dev >/dev/null || return 1
    fetch_debian_source zlib zlib1g-dev >/dev/null || return 1
}

setup_web_build() {
    prepare_web_build || return 1
    local sdl2 zlib
    sdl2=$(fetch_debian_source libsdl2 libsdl2-dev) || return 1
    zlib=$(fetch_debian_source zlib zlib1g-dev) || return 1
    # A folder configured from another source folder (web/ alone, before) is configured anew;
    # its sources/ stay.
    local home
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$WEB_DIR/CMakeCache.txt" 2>/dev/null)
    if [ -n "$home" ] && [ "$home" != "$(pwd)" ]; then
        rm -rf "$WEB_DIR/CMakeCache.txt" "$WEB_DIR/CMakeFiles" || return 1
    fi
    emcmake cmake -S . -B "$WEB_DIR" -DASH_SDL2_SOURCE="$sdl2" -DASH_ZLIB_SOURCE="$zlib" \
        >/dev/null || return 1
    cmake --build "$WEB_DIR" -j "$(nproc)" || return 1
}

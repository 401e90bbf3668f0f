# The web build, shared by ./play-web and ./run-tests: Debian's emscripten and chromium, SDL2
# and zlib compiled from Debian's source packages (unpacked once and kept in build-web/sources/),
# the game compiled into build-web/site/.
# Usage: setup_web_build (after sourcing scripts/setup.sh).

WEB_PACKAGES="emscripten chromium python3-websocket dpkg-dev"
WEB_DIR=build-web
# Debian's node may sit beside another one on PATH; emcc needs Debian's acorn either way.
export NODE_PATH=/usr/share/nodejs

# apt-get source needs a deb-src line for the Debian archive the machine already uses.
enable_debian_sources() {
    apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Debian's source packages are not enabled; as root, add a deb-src entry for the" >&2
        echo "Debian archive to /etc/apt/sources.list.d/ and run apt-get update." >&2
        exit 1
    fi
    local list=/etc/apt/sources.list.d/debian-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
    elif [ -f /etc/apt/sources.list ]; then
        list=/etc/apt/sources.list.d/debian-src.list
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$list"
    fi
    echo "Enabled Debian's source packages in $list"
    apt-get update -qq || exit 1
}

# Unpacks Debian's source package $1 once into build-web/sources/$1/ and prints its folder: the
# version of the installed binary package $2 where the archive has it, else another it offers.
fetch_debian_source() {
    local package="$1" into="$WEB_DIR/sources/$1" found version
    found=$(ls -d "$into"/*/ 2>/dev/null | head -n 1)
    if [ -z "$found" ]; then
        enable_debian_sources >&2
        rm -rf "$into" && mkdir -p "$into" || exit 1
        for version in $(dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null) \
            $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
            (cd "$into" && apt-get source -qq "$package=$version" >/dev/null 2>&1) && break
            rm -rf "${into:?}"/*
        done
        found=$(ls -d "$into"/*/ 2>/dev/null | head -n 1)
        [ -n "$found" ] || { echo "apt-get source $package found no version to fetch" >&2; exit 1; }
    fi
    (cd "$found" && pwd)
}

setup_web_build() {
    RUNTIME_PACKAGES="$RUNTIME_PACKAGES $WEB_PACKAGES" install_packages
    local sdl2 zlib
    sdl2=$(fetch_debian_source libsdl2 libsdl2-dev) || exit 1
    zlib=$(fetch_debian_source zlib zlib1g-dev) || exit 1
    # A folder configured from another source folder (web/ alone, before) is configured anew;
    # its sources/ stay.
    local home
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$WEB_DIR/CMakeCache.txt" 2>/dev/null)
    if [ -n "$home" ] && [ "$home" != "$(pwd)" ]; then
        rm -rf "$WEB_DIR/CMakeCache.txt" "$WEB_DIR/CMakeFiles" || exit 1
    fi
    emcmake cmake -S . -B "$WEB_DIR" -DASH_SDL2_SOURCE="$sdl2" -DASH_ZLIB_SOURCE="$zlib" \
        >/dev/null || exit 1
    cmake --build "$WEB_DIR" -j "$(nproc)" || exit 1
}

# shellcheck shell=bash
# The web build, shared by ./play-web and ./run-tests: Debian's emscripten, the browsers that
# test it (chromium, and firefox-esr under Xvfb), SDL2 and zlib compiled from Debian's source
# packages (unpacked once and kept in build-web/sources/), the game compiled into build-web/site/.
# Usage: setup_web_build (after sourcing scripts/setup.sh); returns 1 when a step fails.

WEB_PACKAGES="emscripten chromium firefox-esr xvfb python3-websocket dpkg-dev zopfli"
WEB_DIR=build-web
# Debian's node may sit beside another one on PATH; emcc needs Debian's acorn either way.
export NODE_PATH=/usr/share/nodejs

. "$(dirname "${BASH_SOURCE[0]}")/debian_sources.sh"

# What needs apt, apart (run-tests calls it first), then the build.
prepare_web_build() {
    prepare_debian_libraries "$WEB_DIR" "$WEB_PACKAGES"
}

setup_web_build() {
    prepare_web_build && build_with_debian_libraries "$WEB_DIR" emcmake cmake
}

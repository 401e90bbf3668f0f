# shellcheck shell=bash
# Shared by ./play and ./run-tests: install what is missing, then configure and build.
# Usage: setup_build <build-dir> [extra cmake arguments...]; set NEED_TEST_PACKAGES=1 first
# to add the packages that the tests use, and BUILD_TARGET to build only these targets, not all.
# The functions return 1 when a step fails, having said why; the caller decides what follows.

RUNTIME_PACKAGES="cmake g++ make pkg-config libsdl2-dev libstb-dev libgl-dev libgl1-mesa-dri zlib1g-dev"
# Speech's header to build with (its library, loaded when speech is asked for, comes with it).
RUNTIME_PACKAGES="$RUNTIME_PACKAGES libspeechd-dev"
TEST_PACKAGES="libgtest-dev libegl-mesa0 xvfb xauth xdotool valgrind libx11-dev console-setup-linux"
# The package checks: the Debian package built and linted, the desktop files validated.
TEST_PACKAGES="$TEST_PACKAGES lintian desktop-file-utils appstream groff dpkg-dev file"
# The source package built with debhelper and its autopkgtest tests run.
TEST_PACKAGES="$TEST_PACKAGES debhelper autopkgtest"
# A window manager, for the fullscreen test.
TEST_PACKAGES="$TEST_PACKAGES evilwm"
# A load on two cores, for the test of starts on a busy machine.
TEST_PACKAGES="$TEST_PACKAGES stress-ng"
# Fonts for the X server, so that SDL can show its error box (the signal test while it is up).
TEST_PACKAGES="$TEST_PACKAGES xfonts-base"

missing_packages() {
    local wanted="$RUNTIME_PACKAGES"
    [ "${NEED_TEST_PACKAGES:-0}" = 1 ] && wanted="$wanted $TEST_PACKAGES"
    local pkg missing=""
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $pkg"
    done
    echo "$missing"
}

install_packages() {
    local missing
    missing=$(missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing. Install them with:" >&2
        echo "  sudo apt-get install$missing" >&2
        return 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # A fresh machine's own upgrades may hold apt's lock for a while: wait for it.
    local wait=(-o DPkg::Lock::Timeout=900)
    apt-get "${wait[@]}" update -qq || return 1
    # shellcheck disable=SC2086
    apt-get "${wait[@]}" install -y -qq --no-install-recommends $missing >/dev/null || return 1
}

setup_build() {
    local dir="$1"
    shift
    install_packages || return 1
    cmake -S . -B "$dir" "$@" >/dev/null || return 1
    # shellcheck disable=SC2086 # BUILD_TARGET may name several targets
    cmake --build "$dir" -j "$(nproc)" ${BUILD_TARGET:+--target $BUILD_TARGET} || return 1
}

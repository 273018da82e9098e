#!/usr/bin/env bash
# Installs what Zorvane needs from Debian's packages (only what is missing), then configures
# and builds it. Safe to run again: with everything in place it only brings the build up to date.
#
#   scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
#
# ZORVANE_BUILD_TARGETS, when set, names the only targets to build (space-separated); the
# packages only the tests use are then not installed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
shift || true

# What the program is built and run with.
PACKAGES=(
    cmake g++ make pkg-config ccache
    qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev libqt5svg5-dev
    qml-module-qtquick2 qml-module-qtquick-window2
    qml-module-qtquick-layouts qml-module-qtquick-controls2 qml-module-qtquick-templates2
    qml-module-qtquick-shapes qml-module-qtqml-models2 qml-module-qtgraphicaleffects
    libqt5svg5 libxerces-c-dev libxml2-dev libxslt1-dev libxlsxwriter-dev libssl-dev fonts-roboto-unhinted
    qttranslations5-l10n
)
# What the tests use besides: an X server for the window, tools that look at it, a reader of
# workbooks, an HTTPS server's certificates, independent readers of the XML and manual pages the
# program writes. A build of named targets (scripts/run.sh) does not need them.
if [ -z "${ZORVANE_BUILD_TARGETS:-}" ]; then
    PACKAGES+=(
        qtdeclarative5-dev-tools qml-module-qttest
        python3 python3-openpyxl openssl xvfb xauth x11-utils xdotool
        libxml2-utils groff-base man-db
    )
fi
# The fuzzing build (-DZORVANE_FUZZ=ON) needs clang and its libFuzzer runtime; no other does.
if [[ " $* " == *" -DZORVANE_FUZZ=ON "* ]]; then
    PACKAGES+=(clang libclang-rt-14-dev)
fi
# npm fetches the Roboto Mono fonts. A machine may carry its own Node.js with npm, which
# Debian's npm package conflicts with; Debian's is installed only where there is none.
if ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(npm)
fi

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Устанавливаются пакеты: ${missing[*]}"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The program carries Roboto and Roboto Mono in its resources. The font files are not kept in
# the repository: Roboto comes from Debian's package, Roboto Mono from its npm package.
FONT_DIR="$ROOT/scene/fonts"
mkdir -p "$FONT_DIR"
ROBOTO_DIR=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
ROBOTO_MONO_PACKAGE=@expo-google-fonts/roboto-mono@0.4.2
if ! ls "$FONT_DIR"/Roboto-*.ttf >/dev/null 2>&1; then
    cp "$ROBOTO_DIR"/Roboto-*.ttf "$FONT_DIR"/
fi
if ! ls "$FONT_DIR"/RobotoMono_*.ttf >/dev/null 2>&1; then
    fetch_dir="$(mktemp -d)"
    (cd "$fetch_dir" && npm pack --silent "$ROBOTO_MONO_PACKAGE" >/dev/null \
        && tar xzf ./*.tgz --wildcards 'package/*/RobotoMono_*.ttf')
    cp "$fetch_dir"/package/*/RobotoMono_*.ttf "$FONT_DIR"/
    rm -rf "$fetch_dir"
fi

# Every build goes through ccache (its cache lives in the user's home, outside the clone), so
# the sanitizer and fuzzing builds and a fresh clone rebuild only what changed. Paths are
# hashed relative to the clone, so that a clone elsewhere finds the same objects.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
fi
if [ -n "${ZORVANE_BUILD_TARGETS:-}" ]; then
    # shellcheck disable=SC2086 # one word per target
    cmake --build "$BUILD_DIR" -j "$(nproc)" --target ${ZORVANE_BUILD_TARGETS}
else
    cmake --build "$BUILD_DIR" -j "$(nproc)"
fi

#!/usr/bin/env bash
# Runs the tests of what checking threads share under ThreadSanitizer: grammars, the rule sets,
# the reference check's folder indexes, the schemas' declaration indexes; each test makes many
# threads meet on first use, round after round. A race inside Xerces (a part of a grammar it
# builds on first use, say) shows only when Xerces itself is instrumented, so Xerces is built
# from Debian's source package of the very version the program uses. That build is kept outside
# the clone, in a folder named by the version, and reused while the version stays the same;
# then the tests are built against it in build-tsan.
#
#   scripts/tsan.sh [ROUNDS]   runs each test ROUNDS times in a row (1 unless given), stopping
#                              at the first failure
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-tsan"
ROUNDS="${1:-1}"
TESTS=(tst_SharedGrammars tst_ReferenceCheck tst_BrexCheck tst_SchemaDeclarationIndex
    tst_DocumentQueue tst_SchemaCatalog tst_ModuleFolders)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v dpkg-source >/dev/null 2>&1; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends dpkg-dev
fi

version="$(dpkg-query -W -f='${source:Version}' libxerces-c-dev)"
WORK="${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-build/xerces-tsan-$version"
LIBRARY="$WORK/build/src/libxerces-c-3.2.so"
# Written last, so that a build cut short is started again rather than used.
DONE="$WORK/complete"
if [ ! -f "$DONE" ]; then
    rm -rf "$WORK"
    mkdir -p "$WORK/apt/parts" "$WORK/apt/lists/partial"
    # Source entries beside the machine's own package entries, in a private apt state, so
    # the system's package lists are left as they are.
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -e "$sources" ] || continue
        sed 's/^Types: deb$/Types: deb-src/' "$sources" >"$WORK/apt/parts/$(basename "$sources")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$WORK/apt/sources.list"
    else
        : >"$WORK/apt/sources.list"
    fi
    APT=(-o Dir::Etc::sourcelist="$WORK/apt/sources.list" -o Dir::Etc::sourceparts="$WORK/apt/parts"
        -o Dir::State::Lists="$WORK/apt/lists" -o APT::Sandbox::User=root)
    apt-get "${APT[@]}" update
    (cd "$WORK" && apt-get "${APT[@]}" source --download-only "xerces-c=$version")
    (cd "$WORK" && dpkg-source -x ./*.dsc src)
    # Only what the checks use: no network access, the iconv transcoder.
    cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -Dnetwork=OFF -Dtranscoder=gnuiconv
    cmake --build "$WORK/build" --target xerces-c -j "$(nproc)"
    # The headers the build generates go beside the others, so one folder holds them all.
    cp "$WORK"/build/src/xercesc/util/*.hpp "$WORK/src/src/xercesc/util/"
    touch "$DONE"
fi

ZORVANE_BUILD_TARGETS="${TESTS[*]}" "$ROOT/scripts/setup.sh" "$BUILD" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANE_SANITIZE=thread \
    -DZORVANE_TEST_TIMEOUT=1200 \
    -DXercesC_INCLUDE_DIR="$WORK/src/src" -DXercesC_LIBRARY="$LIBRARY"
# Qt is not instrumented: its own threads (the test library's watchdog) synchronise through
# mutexes the sanitizer cannot see, so what Qt's libraries do is left out of the reports.
# Qt Test's own watchdog gives a test function five minutes unless told otherwise.
QTEST_FUNCTION_TIMEOUT=1200000 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1" \
    ctest --test-dir "$BUILD" --output-on-failure --repeat "until-fail:$ROUNDS" \
    -R "^($(IFS='|'; echo "${TESTS[*]}"))\$"

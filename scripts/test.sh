#!/usr/bin/env bash
# Sets everything up, builds the program with every test and runs the tests, the window's
# workflow under Xvfb among them. Benchmarks are built but not run.
#
#   scripts/test.sh          the tests of the normal build
#   scripts/test.sh --full   then also: the tests again in a build with AddressSanitizer and
#                            UndefinedBehaviorSanitizer, the tests of what checking threads
#                            share under ThreadSanitizer (scripts/tsan.sh), and each fuzzing
#                            target for 20 s (scripts/fuzz.sh runs them longer when asked)
#
# Tests run two at a time; those that cannot share the machine are marked to run alone.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

full=false
case "${1:-}" in
"") ;;
--full) full=true ;;
*)
    echo "Использование: scripts/test.sh [--full]" >&2
    exit 2
    ;;
esac

# Each stage says how long it took, so that a slow one shows in the log.
started=$SECONDS
stage() {
    local name="$1"
    shift
    local from=$SECONDS
    "$@"
    echo "== $name: $((SECONDS - from)) с (всего $((SECONDS - started)) с)"
}

stage "сборка" "$ROOT/scripts/setup.sh" "$ROOT/build"
stage "тесты" ctest --test-dir "$ROOT/build" --output-on-failure -LE benchmark -j 2
if ! $full; then
    exit 0
fi

# The build runs a few of its own tools (icons, the manuals); their leaks are not under test.
ASAN_OPTIONS=detect_leaks=0 stage "сборка с AddressSanitizer" \
    "$ROOT/scripts/setup.sh" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=address,undefined \
    -DZORVANE_BENCHMARKS=OFF -DZORVANE_USER_MANUAL=OFF -DZORVANE_TEST_TIMEOUT=900
# The scene is drawn by Qt's software renderer here: Mesa's OpenGL driver, which the normal run
# uses, is unloaded with its context, and what it keeps then shows as leaks of an unknown module
# that no suppression can name.
QT_QUICK_BACKEND=software ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    stage "тесты с AddressSanitizer" ctest --test-dir "$ROOT/build-asan" --output-on-failure \
    -LE benchmark -j 2

stage "ThreadSanitizer" "$ROOT/scripts/tsan.sh"
FUZZ_SECONDS="${FUZZ_SECONDS:-20}" stage "фаззинг" "$ROOT/scripts/fuzz.sh"

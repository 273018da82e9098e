#!/usr/bin/env bash
# Sets everything up, runs the tests, then builds once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests there too, runs the tests of grammars shared
# between threads under ThreadSanitizer (scripts/tsan.sh), and last runs each fuzzing target
# for a minute (scripts/fuzz.sh). Benchmarks are not run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/setup.sh" "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -LE benchmark

# The build runs a few of its own tools (icons, the manual); their leaks are not under test.
ASAN_OPTIONS=detect_leaks=0 "$ROOT/scripts/setup.sh" "$ROOT/build-asan" \
    -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -LE benchmark

"$ROOT/scripts/tsan.sh"
"$ROOT/scripts/fuzz.sh"

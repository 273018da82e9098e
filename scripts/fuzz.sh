#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs each for FUZZ_SECONDS seconds (60 unless set),
# FUZZ_JOBS of them at a time (2 unless set),
# starting from the seed corpus in fuzz/corpus with a fixed random seed, so that a run on the
# same machine explores the same inputs. The corpus in the repository is not changed; an
# input that crashes a target is kept in build-fuzz/crashes/TARGET/ and should become a
# regression test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
TARGETS=(fuzz_document fuzz_schema_location fuzz_text_reader fuzz_file_names fuzz_drop
    fuzz_highlighter fuzz_version_file fuzz_brex fuzz_refs)

ZORVANE_BUILD_TARGETS="${TARGETS[*]}" ASAN_OPTIONS=detect_leaks=0 \
    "$ROOT/scripts/setup.sh" "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANE_FUZZ=ON \
    -DZORVANE_SANITIZE=fuzzer-no-link,address,undefined

# Two targets at a time, one a core; each writes to a log of its own, shown when it ends.
JOBS="${FUZZ_JOBS:-2}"
LOGS="$BUILD/logs"
mkdir -p "$LOGS"

run_target() {
    local target="$1" corpus crashes status=0
    corpus="$(mktemp -d)"
    cp "$ROOT/fuzz/corpus/${target#fuzz_}/"* "$corpus/"
    crashes="$BUILD/crashes/$target"
    mkdir -p "$crashes"
    LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp" \
        "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 \
        -seed=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$corpus" \
        >"$LOGS/$target.log" 2>&1 || status=$?
    rm -rf "$corpus"
    if [ "$status" -eq 0 ]; then
        echo "== $target: ${SECONDS_PER_TARGET} s, $(grep -o 'Done [0-9]* runs' "$LOGS/$target.log")"
    else
        echo "== $target: сбой (код $status)"
        cat "$LOGS/$target.log"
    fi
    return "$status"
}

failed=0
running=0
for target in "${TARGETS[@]}"; do
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"

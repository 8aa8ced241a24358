#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-test/
# and runs every test suite through CTest. A sanitizer report fails the run, and so
# does a compiler warning, here and in the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=${FISKORA_TEST_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFISKORA_SANITIZE=ON -DFISKORA_BENCH=OFF \
  -DFISKORA_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300
# Every fuzz target is built with clang and run for a few seconds from its seeds, so
# that none of them falls behind the readers it drives.
FUZZ_JOBS="$jobs" FUZZ_WERROR=ON bash fuzz/run.sh 3

#!/usr/bin/env bash
# Builds the programs in build/ and starts Account from there, with the shipped data beside it.
# Only what a user runs is built: the two programs, their libraries and the example
# plug-ins. The test suites and the benchmarks build in a folder configured for them
# (tools/test.sh; -DFISKORA_BENCH=ON for the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFISKORA_TESTS=OFF -DFISKORA_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/Account "$@"

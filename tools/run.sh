#!/usr/bin/env bash
# Builds the programs in build/ and starts Account from there, with the shipped data beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFISKORA_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/Account "$@"

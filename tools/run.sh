#!/usr/bin/env bash
# Builds the programs in build/ and starts Account from there, with the shipped data beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/Account ]; then
  exec build/Account "$@"
fi
echo "Account is not built yet; running the smoke test instead."
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -R '^Smoke\.'

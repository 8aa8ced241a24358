#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own folder and runs each one for a
# bounded time. Usage: fuzz/run.sh [seconds per target, default 60]
# Environment: FUZZ_BUILD (build folder, default <repo>/build-fuzz), FUZZ_JOBS.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
build="${FUZZ_BUILD:-$root/build-fuzz}"
out="$here/out"

command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing (apt-get install clang)" >&2; exit 1; }
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}"

# Seeds: a small valid file of each kind.
seed() {  # name, bytes as printf escapes
  mkdir -p "$out/$1-seed"
  printf "$3" > "$out/$1-seed/$2"
}
z() { printf '\\x00%.0s' $(seq "$1"); }
seed document fk3-normal "FK3\x01\x02\x03\x04\x05\x06\x07\x08\x09\x00\x02ab$(z 8)$(z 4)\x01\x01\x00\x00\x03x.y$(z 112)"
seed document qv3-smart "QV3$(z 10)$(z 11)$(z 4)\x00\x00\x00\x00\x01a$(z 74)"
seed document fk3-big "FK3$(z 10)$(z 11)$(z 4)\x00\x02\x00\x00$(z 216)"
seed summary sum3-row "SUM3\x0a15.12.2026$(z 2)\x00\x04Rok1$(z 26)\x00\x01\x00$(z 4)\x03abc$(z 57)"

status=0
for target in document_fuzz summary_fuzz; do
  kind="${target%_fuzz}"
  corpus="$out/$kind-corpus"
  mkdir -p "$corpus" "$out/$kind-artifacts"
  echo "== $target for ${seconds}s"
  if ! "$build/$target" "$corpus" "$out/$kind-seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/$kind-artifacts/" -print_final_stats=1 2>"$out/$target.log"; then
    echo "$target found a failure; see $out/$target.log and $out/$kind-artifacts/" >&2
    tail -40 "$out/$target.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$out/$target.log" || tail -3 "$out/$target.log"
  fi
done
exit $status

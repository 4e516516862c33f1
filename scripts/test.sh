#!/usr/bin/env bash
# Builds Kestrilon and runs all its tests: first a normal build, then one
# with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
for variant in release sanitize; do
  dir="build/$variant"
  flags=()
  [ "$variant" = sanitize ] && flags=(-DKESTRILON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($variant)"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
echo "== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-30} ./scripts/fuzz.sh

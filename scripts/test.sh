#!/usr/bin/env bash
# Builds Kestrilon and runs all its tests: a normal build, then one with
# the address and undefined-behaviour sanitizers (unit, host and end-to-end
# tests in each), then a bounded run of every fuzz target. Ends with one
# summary line of the tests that passed. The Windows cross build and its
# tests under wine (scripts/test-windows.sh) run after the Linux builds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Tools that checks need and skip themselves without: the memcheck run of
# the long-run test (valgrind), the zsh runs of the calling script, and the
# locale sources for the ISO-8859-1 screen test (locales).
./scripts/install-deps.sh valgrind zsh locales
jobs=$(nproc)
passed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for variant in release sanitize; do
  dir="build/$variant"
  flags=()
  [ "$variant" = sanitize ] && flags=(-DKESTRILON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($variant)"
  # Tests without a limit of their own fail after a minute instead of hanging.
  ctest --test-dir "$dir" --output-on-failure --timeout 60 -j"$jobs" | tee "$log"
  count=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log")
  passed=$((passed + ${count:-0}))
done
echo "== windows (cross build, tests under wine)"
./scripts/test-windows.sh | tee "$log"
count=$(sed -n 's/^windows: \([0-9]*\) passed, 0 failed$/\1/p' "$log")
passed=$((passed + ${count:-0}))
echo "== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-30} ./scripts/fuzz.sh
echo "all builds: $passed passed, 0 failed"

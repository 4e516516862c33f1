#!/usr/bin/env bash
# Builds the fuzz targets (clang++, libFuzzer, address and undefined-behaviour
# sanitizers) into build/fuzz and runs each for a bounded time, starting
# from a copy of the committed seed corpus in a temporary directory (the
# repository is never written). Exits non-zero when a target crashes or an
# invariant fails; the crashing inputs are kept in build/fuzz/artifacts.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   which targets, space-separated (default: all)
#   FUZZ_JOBS      build parallelism (default: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"menu_file console_device line_editor"}
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2 ;;
esac

# clang++ 14 and its fuzzer runtime, installed when missing, and ncurses:
# the fuzz project takes in the source tree's own CMakeLists.txt, which
# looks for it (only the layers the targets link are built).
./scripts/install-deps.sh cmake clang libclang-rt-14-dev libncurses-dev
compiler=$(command -v clang++-14 || command -v clang++)

build=build/fuzz
# A build directory configured with another compiler is configured afresh.
if [ -f "$build/CMakeCache.txt" ] &&
  [ "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$compiler" ]; then
  rm -rf "$build"
fi
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-$(nproc)}" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrilon-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts="$build/artifacts"
mkdir -p "$artifacts"

failed=()
for target in $targets; do
  binary="$build/${target}_fuzz"
  seeds="fuzz/corpus/$target"
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no fuzz target or corpus named '$target'" >&2
    failed+=("$target")
    continue
  fi
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp "$seeds"/* "$corpus"/
  echo "== fuzz $target (${seconds}s)"
  status=0
  # -max_len leaves room for the whole backdrop text and a 60-line menu.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" >"$work/$target.log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done |stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' \
    "$work/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $target FAILED (status $status); its log:" >&2
    tail -n 60 "$work/$target.log" >&2
    echo "fuzz.sh: crashing input kept under $artifacts/; rerun one with: $binary <file>" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: all targets passed"

#!/usr/bin/env bash
# Cross-builds kestrilon.exe and its tests for 64-bit Windows with
# mingw-w64 and runs them under wine: the core tests, the Windows host's
# own tests, and the end-to-end tests of the program in wine's console and
# of X.BAT under wine's cmd (in tmux). Packs the release ZIP and checks what
# it holds. Ends with one summary line:
#   windows: N passed, 0 failed
# Wine runs in a private prefix under build/, and its server is stopped at
# the end whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh cmake g++-mingw-w64-x86-64-posix mingw-w64 wine wine64 libgtest-dev tmux python3 unzip

dir=build/windows
export WINEPREFIX="$PWD/build/wine"
export WINEDEBUG=-all
# No sound driver (the machine running tests has no sound card, and wine's
# ALSA driver prints to the terminal when it finds none); no Mono or Gecko
# installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="winealsa.drv=d;mscoree=d;mshtml=d"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"$(nproc)"

# One wine server for the whole run: made (or brought up to date) once,
# kept running so that each test starts wine in a moment.
echo "== wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p 60 2>/dev/null || true  # already running for this prefix: that one serves
timeout 180 wineboot -u >/dev/null 2>&1 || true
[ -d "$WINEPREFIX/drive_c" ] || { echo "windows: the wine prefix could not be made"; exit 1; }

echo "== tests (windows, under wine)"
log=$(mktemp)
trap 'rm -f "$log"; stop_wine' EXIT
status=0
ctest --test-dir "$dir" --output-on-failure --timeout 300 | tee "$log" || status=1

echo "== release archive"
(cd "$dir" && cpack -G ZIP >/dev/null)
zip_file=$(ls "$dir"/kestrilon-*-windows-x86_64.zip)
contents=$(unzip -Z1 "$zip_file")
for member in kestrilon.exe X.BAT MENU.DAT README.md LICENSE; do
  grep -qx "kestrilon-[^/]*/$member" <<<"$contents" || { echo "FAIL: $zip_file lacks $member"; status=1; }
done
# The example menu in the archive is the Windows one (cmd commands), byte
# for byte, and the folder it unpacks to is the one README.md names.
unzip -p "$zip_file" "kestrilon-*/MENU.DAT" | cmp -s - examples/windows/MENU.DAT ||
  { echo "FAIL: $zip_file: MENU.DAT is not examples/windows/MENU.DAT"; status=1; }
top=$(head -1 <<<"$contents" | cut -d/ -f1)
[ "$top" = "$(basename "$zip_file" .zip)" ] && grep -qF 'kestrilon-VERSION-windows-x86_64' README.md ||
  { echo "FAIL: $zip_file unpacks to $top, and README.md must name that folder"; status=1; }
archive_check=$([ $status -eq 0 ] && echo 1 || echo 0)

# Every test binary is one CTest test; count its cases as gtest reports
# them, and every other test (end-to-end scripts, layering) as one.
cases=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$dir/Testing/Temporary/LastTest.log" | awk '{ s += $1 } END { print s + 0 }')
binaries=$(grep -c '^Command: .*\.exe"' "$dir/Testing/Temporary/LastTest.log" || true)
ctest_passed=$(sed -n 's/^[0-9]*% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log")
if [ $status -ne 0 ] || [ -z "$ctest_passed" ]; then
  failed=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed.*/\1/p' "$log")
  echo "windows: ${cases:-0} passed, ${failed:-1} failed"
  exit 1
fi
echo "windows: $((${cases:-0} + ctest_passed - binaries + archive_check)) passed, 0 failed"

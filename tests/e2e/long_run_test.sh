#!/usr/bin/env bash
# 100,000 random key presses (arrows, letters, other keys, now and then F1)
# at full speed against the real binary in a pseudo-terminal: it keeps up or
# drops what its type-ahead cannot hold, its memory stays flat, and Esc then
# ends it normally. Also: a scripted run under valgrind's memcheck reports no
# error.
source "$(dirname "$0")/lib.sh"

dir=$(case_dir flood)
printf 'Alpha,echo 1\r\nBravo,echo 2\r\nCharlie-,echo 3\r\n' >"$dir/MENU.DAT"
# The address sanitizer keeps freed memory in quarantine (up to 256 MB), so
# a sanitizer build's resident size says nothing about leaks or growth: its
# flood is checked for memory errors, the normal build's for flat memory.
growth=2048 flat="memory flat, "
if grep -qa __asan_init "$KBIN"; then growth=any flat=""; fi
if python3 "$E2E_DIR/pty_drive.py" flood "$KBIN" "$dir" 100000 "$growth"; then
  pass "100,000 keys at full speed, ${flat}Esc ends the run"
else
  fail "the flood of keys"
fi
[ -f "$dir/autoexe.bat" ] || fail "the Esc after the flood wrote no autoexe.bat"

if ! command -v valgrind >/dev/null; then
  skip "valgrind is not installed"
elif grep -qa __asan_init "$KBIN"; then
  skip "valgrind does not run a sanitizer build"
else
  dir=$(case_dir memcheck)
  printf 'Alpha,echo 1\r\nBravo,echo 2\r\nEdit-,nano,X\r\n' >"$dir/MENU.DAT"
  log="$dir/valgrind.log"
  if python3 "$E2E_DIR/pty_drive.py" script "$KBIN" "$dir" valgrind --error-exitcode=99 --log-file="$log" \
      -- down up B f1 x right down down enter file.txt enter; then
    pass "memcheck: no errors in a scripted run ($(grep -o 'ERROR SUMMARY: [0-9]* errors' "$log"))"
  else
    fail "memcheck found errors or the run failed: $(grep -E 'ERROR SUMMARY|Invalid|uninitialised' "$log" | head -5)"
  fi
  grep -q $'nano file.txt\r' "$dir/AUTOEXE.BAT" 2>/dev/null || fail "the scripted launch under valgrind wrote the wrong file"
fi
e2e_finish

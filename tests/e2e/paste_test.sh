#!/usr/bin/env bash
# A long paste at the menu: the type-ahead holds 15 keys and refuses the
# rest, so an Esc typed after the paste still ends the run soon (before,
# every pasted key walked the highlight through all 60 entries in turn).
source "$(dirname "$0")/lib.sh"

name=paste-then-esc
dir=$(case_dir "$name")
menu "$dir/MENU.DAT" 60
start "$name" "$dir" || e2e_finish
if wait_screen "$name" -- --menu "$dir/MENU.DAT" >/dev/null; then
  # 20,000 x: no title begins with X, so each key that is acted on walks
  # the highlight down to the last entry, a tone a step.
  head -c 20000 /dev/zero | tr '\0' x >"$TMPROOT/paste.txt"
  t load-buffer -b paste "$TMPROOT/paste.txt" || fail "$name: no paste buffer"
  t paste-buffer -b paste -t "$name"
  # A moment later, as a person would: the queue has room again.
  sleep 0.5
  keys "$name" Escape
  # A generous bound: 15 walks take about 2 s; the 20,000 took many minutes.
  check_exit "$name" 0 30 && pass "$name: Esc after a paste of 20,000 keys ends the run"
else
  fail "$name: first screen"
fi
stop "$name"

e2e_finish

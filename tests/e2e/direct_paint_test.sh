#!/usr/bin/env bash
# The screen as painted straight to the terminal (software blink, 16
# colours, UTF-8), with the terminal description of xterm, whose plain SGR
# colours let two colours go out as one sequence; tmux shows it. The screen
# must be cell for cell the menu's, in both blink phases, before and after
# keys.
source "$(dirname "$0")/lib.sh"

dir=$(case_dir direct)
menu "$dir/MENU.DAT" 40
start direct "$dir" -- TERM=xterm-256color KESTRILON_BLINK=software || true
wait_screen direct -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "the first screen differs"
select=1
for press in Down Down Up Up; do
  phases=$(blink_phases direct "$dir/MENU.DAT" 2 both "$select")
  case $phases in
    *differs*) fail "before $press the screen differs:$phases" ;;
    *shown*hidden* | *hidden*shown*) ;;
    *) fail "before $press phases seen:$phases" ;;
  esac
  keys direct "$press"
  case $press in Down) select=$((select + 1)) ;; Up) select=$((select - 1)) ;; esac
  if ! wait_screen direct -- --menu "$dir/MENU.DAT" --select "$select" --software-blink >/dev/null; then
    fail "$press did not leave the screen with entry $select highlighted"
  fi
done
pass "screen drawn right with joined colours, through four keys and the blink"
keys direct Escape
check_exit direct 0
e2e_finish

#!/usr/bin/env bash
# KESTRILON_BLINK=off: the highlight and "ENTER" stay shown, without the
# blink attribute, however long one watches (2 s here); an unknown value blinks in
# software and says so on standard error once the run is over; software
# blink draws both phases right with keys in between.
source "$(dirname "$0")/lib.sh"

dir=$(case_dir steady)
menu "$dir/MENU.DAT" 13
start steady "$dir" -- KESTRILON_BLINK=off || true
wait_screen steady -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "steady: first screen"
phases=$(blink_phases steady "$dir/MENU.DAT" 2)
case $phases in
  *hidden* | *mixed* | *differs* | "") fail "steady: phases seen:$phases" ;;
  *) pass "steady: the highlight stayed shown, no blink attribute ($(wc -w <<<"$phases") looks in 2 s)" ;;
esac
keys steady Escape
check_exit steady 0
stop steady

# An unknown value: blinking in software, and one line on standard error.
dir=$(case_dir unknown)
menu "$dir/MENU.DAT" 13
PRE_EXEC="exec 2>$(printf %q "$TMPROOT/unknown.err"); " start unknown "$dir" -- KESTRILON_BLINK=fast || true
wait_screen unknown -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "unknown: first screen"
phases=$(blink_phases unknown "$dir/MENU.DAT" 15 both)
case $phases in
  *shown*hidden* | *hidden*shown*) pass "unknown value: blinks in software" ;;
  *) fail "unknown value: phases seen:$phases" ;;
esac
[ -s "$TMPROOT/unknown.err" ] && fail "unknown value: warned before the run ended: $(cat "$TMPROOT/unknown.err")"
keys unknown Escape
check_exit unknown 0
want="kestrilon: KESTRILON_BLINK=fast is not software, terminal or off; the highlight blinked in software"
if [ "$(cat "$TMPROOT/unknown.err")" = "$want" ]; then
  pass "unknown value: one warning line after the run"
else
  fail "unknown value: standard error holds: $(cat -A "$TMPROOT/unknown.err")"
fi
stop unknown

# Software blink with keys between the toggles: each toggle goes to the
# terminal without curses, and curses' next update must still draw the
# moved highlight whole, in whichever phase the toggle left the cells.
# Each look falls on either phase, so a few looks can all fall on the same
# one (four looks in a row: one time in eight); the looks go on for up to
# 10 s and stop once both phases have been seen.
dir=$(case_dir software)
menu "$dir/MENU.DAT" 13
start software "$dir" -- KESTRILON_BLINK=software || true
wait_screen software -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "software: first screen"
select=1
for press in Down Down Up; do
  phases=$(blink_phases software "$dir/MENU.DAT" 10 both "$select")
  case $phases in
    *differs*) fail "software: before $press the screen differs:$phases" ;;
    *shown*hidden* | *hidden*shown*) ;;
    *) fail "software: before $press phases seen:$phases" ;;
  esac
  keys software "$press"
  [ "$press" = Down ] && select=$((select + 1)) || select=$((select - 1))
  wait_screen software -- --menu "$dir/MENU.DAT" --select "$select" --software-blink >/dev/null ||
    fail "software: $press did not move the highlight to entry $select"
done
phases=$(blink_phases software "$dir/MENU.DAT" 10 both "$select")
case $phases in
  *differs*) fail "software: after the keys the screen differs:$phases" ;;
  *shown*hidden* | *hidden*shown*) pass "software: both phases drawn right around three keys" ;;
  *) fail "software: after the keys phases seen:$phases" ;;
esac
keys software Escape
check_exit software 0
stop software

e2e_finish

#!/usr/bin/env bash
# The painted screen, cell by cell (character, foreground, background,
# blink), against the screen that screen_cells.py builds from the backdrop
# and grid rules: menus of several sizes, a larger terminal (centred), a
# smaller one (a notice) and resizes back to 80 x 25.
source "$(dirname "$0")/lib.sh"

# Menus: name | entries | extra lines appended after the generated ones.
# The generated titles are 5, 12 and 20 characters long in turn, with an
# empty title every seventh entry from entry 4 on.
while IFS="|" read -r -u 3 name entries extra; do
  dir=$(case_dir "$name")
  menu "$dir/MENU.DAT" "$entries"
  printf "$extra" >>"$dir/MENU.DAT"
  start "$name" "$dir" || continue
  if wait_screen "$name" -- --menu "$dir/MENU.DAT" --select 1; then
    pass "$name: screen exact"
  else
    fail "$name: screen differs"
  fi
  stop "$name"
done 3<<'EOF'
entries-0|0|
entries-1|1|
entries-13|13|
entries-30|30|
entries-60|60|
empty-first|0|\r\nShort\r\nExactly12chr\r\nTwenty characters ok\r\n\r\n\r\nAfter gaps\r\n
EOF

# Started in a terminal larger than 80 x 25: the screen centred, nothing
# outside it.
dir=$(case_dir large)
menu "$dir/MENU.DAT" 30
start large "$dir" 100 30
if wait_screen large -- --menu "$dir/MENU.DAT" --origin 3,11; then
  pass "100 x 30: screen centred"
else
  fail "100 x 30: screen not exact at row 3, column 11"
fi
capture large "$TMPROOT/large.capture"
$CELLS blank-outside "$TMPROOT/large.capture" 3,11 || fail "100 x 30: text outside the screen"
# The margins are black, as the rest of a DOS screen, not the terminal's
# own background (white in a light theme).
if $CELLS blank-outside "$TMPROOT/large.capture" 3,11 --black; then
  pass "100 x 30: margins black"
else
  fail "100 x 30: margins not black"
fi
stop large

# Resizes of a running program: larger, smaller, back to 80 x 25. Each
# step: (width, height, what to expect).
dir=$(case_dir resize)
menu "$dir/MENU.DAT" 30
start resize "$dir"
wait_screen resize -- --menu "$dir/MENU.DAT" || fail "resize: first screen differs"
# One key at a time: presses of one arrow that arrive together count once.
keys resize Down
wait_screen resize -- --menu "$dir/MENU.DAT" --select 2 || fail "resize: Down"
keys resize Down
wait_screen resize -- --menu "$dir/MENU.DAT" --select 3 || fail "resize: Down again"
while read -r -u 3 width height expect; do
  t resize-window -t resize -x "$width" -y "$height"
  case $expect in
    notice)
      if wait_text resize "needs 80 × 24, has $width × $height" 5 && wait_text resize "Esc leaves" 1; then
        pass "resize to $width x $height: notice names 80 × 24 and $width × $height, and Esc"
      else
        fail "resize to $width x $height: no notice; pane: $(pane_text resize | grep -v '^$' | head -3)"
      fi ;;
    rows-1-24)
      if wait_screen resize -- --menu "$dir/MENU.DAT" --select 3 --rows 1-24; then
        pass "resize to $width x $height: rows 1 to 24 exact"
      else
        fail "resize to $width x $height: rows 1 to 24 differ"
      fi ;;
    *)
      if wait_screen resize -- --menu "$dir/MENU.DAT" --select 3 --origin "$expect"; then
        pass "resize to $width x $height: screen exact at $expect"
      else
        fail "resize to $width x $height: screen differs at $expect"
      fi ;;
  esac
done 3<<'EOF'
100 30 3,11
70 20 notice
80 25 1,1
79 25 notice
80 24 rows-1-24
80 23 notice
81 26 1,1
80 25 1,1
EOF
# The program still works after the resizes.
keys resize Up
wait_screen resize -- --menu "$dir/MENU.DAT" --select 2 || fail "resize: Up after the resizes"
stop resize

# Started in a terminal too small: the notice, then the exact screen once
# it has room.
dir=$(case_dir small)
menu "$dir/MENU.DAT" 13
start small "$dir" 70 20
if wait_text small "needs 80 × 24, has 70 × 20" 5; then
  pass "70 x 20 at start: notice"
else
  fail "70 x 20 at start: no notice; pane: $(pane_text small | grep -v '^$' | head -3)"
fi
t resize-window -t small -x 80 -y 25
wait_screen small -- --menu "$dir/MENU.DAT" && pass "70 x 20 to 80 x 25: screen exact" ||
  fail "70 x 20 to 80 x 25: screen differs"
stop small

# Blinking drawn by the program (the default): the highlight and "ENTER"
# alternate between shown and hidden, about twice a second, without the
# terminal's blink attribute; every other cell stays as it is.
dir=$(case_dir software-blink)
menu "$dir/MENU.DAT" 13
start software-blink "$dir" -- KESTRILON_BLINK=software
wait_screen software-blink -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "software blink: first screen"
phases=$(blink_phases software-blink "$dir/MENU.DAT" 15 both)
case $phases in
  *differs*) fail "software blink: screen differs" ;;
  *shown*hidden* | *hidden*shown*) pass "software blink: shown and hidden in turn" ;;
  *) fail "software blink: phases seen:$phases" ;;
esac
stop software-blink

e2e_finish

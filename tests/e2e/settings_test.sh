#!/usr/bin/env bash
# Settings on the real binary: NO_COLOR draws the menu without a colour
# (light backgrounds reversed, as on a terminal without colours) and with
# the same characters; an unknown KESTRILON_SOUND is silent and warns after
# the run like the other settings, every warning on a line of its own.
source "$(dirname "$0")/lib.sh"

dir=$(case_dir files)
menu "$dir/MENU.DAT" 13

# The characters of a capture, and whether it holds a colour and a reversed
# cell: "chars: ...", "colours: N", "reversed: N".
summary() {
  PYTHONPATH=$E2E_DIR python3 - "$1" <<'PY'
import sys
import screen_cells
rows = screen_cells.decode(open(sys.argv[1], encoding="utf-8").read())
cells = [c for row in rows for c in row]
print("colours: %d" % sum(1 for c in cells if c.fg is not None or c.bg is not None))
print("reversed: %d" % sum(1 for c in cells if c.reverse))
for row in rows:
    # A blank cell of default colours at the end of a row is no character
    # to tmux: blanks at the ends are left out on both sides.
    print("chars: " + "".join(c.ch for c in row).rstrip(" "))
PY
}

# The coloured screen first, for its characters.
start coloured "$dir" || true
wait_screen coloured -- --menu "$dir/MENU.DAT" >/dev/null || fail "coloured: the menu screen differs"
capture coloured "$TMPROOT/coloured.capture"
keys coloured Escape
check_exit coloured 0
stop coloured

start plain "$dir" -- NO_COLOR=1 || true
if wait_text plain "ENTER" 10; then
  sleep 0.3
  capture plain "$TMPROOT/plain.capture"
  plain=$(summary "$TMPROOT/plain.capture")
  coloured=$(summary "$TMPROOT/coloured.capture")
  if ! grep -qx 'colours: 0' <<<"$plain"; then
    fail "NO_COLOR=1: cells in colour: $(grep colours <<<"$plain")"
  elif grep -qx 'reversed: 0' <<<"$plain"; then
    fail "NO_COLOR=1: no reversed cell (the buttons' backgrounds)"
  elif grep -qx 'colours: 0' <<<"$coloured"; then
    fail "without NO_COLOR: no colour at all"
  elif [ "$(grep '^chars: ' <<<"$plain")" != "$(grep '^chars: ' <<<"$coloured")" ]; then
    fail "NO_COLOR=1: the characters differ from the coloured screen's: $(diff <(grep '^chars: ' <<<"$plain") <(grep '^chars: ' <<<"$coloured") | head -6)"
  else
    pass "NO_COLOR=1: the menu without colours, light backgrounds reversed"
  fi
else
  fail "NO_COLOR=1: no menu: $(pane_text plain | head -3)"
fi
keys plain Escape
check_exit plain 0
stop plain

# NO_COLOR set but empty: colours as usual.
start empty "$dir" -- NO_COLOR= || true
wait_screen empty -- --menu "$dir/MENU.DAT" >/dev/null && pass "NO_COLOR empty: the coloured menu" ||
  fail "NO_COLOR empty: the screen differs from the coloured menu"
keys empty Escape
check_exit empty 0
stop empty

# Unknown values: nothing while the menu shows, then one line each.
PRE_EXEC="exec 2>$(printf %q "$TMPROOT/warned.err"); " \
  start warned "$dir" -- KESTRILON_SOUND=wav: KESTRILON_MOUSE=none KESTRILON_SOUND=loud || true
wait_screen warned -- --menu "$dir/MENU.DAT" >/dev/null || fail "warned: the menu screen differs"
sleep 0.3
[ -s "$TMPROOT/warned.err" ] && fail "warned: warned before the run ended: $(cat "$TMPROOT/warned.err")"
keys warned Escape
check_exit warned 0
want="kestrilon: KESTRILON_MOUSE=none is not on or off; the mouse was on
kestrilon: KESTRILON_SOUND=loud is not auto, off or wav:FILE; the run was silent"
if [ "$(cat "$TMPROOT/warned.err")" = "$want" ]; then
  pass "unknown KESTRILON_MOUSE and KESTRILON_SOUND: a warning line each after the run"
else
  fail "warned: standard error holds: $(cat -A "$TMPROOT/warned.err")"
fi
stop warned

e2e_finish

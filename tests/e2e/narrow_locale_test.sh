#!/usr/bin/env bash
# In a locale whose character set lacks the box-drawing and shading glyphs
# (ISO-8859-1 here, built into a private locale folder), the screen keeps
# its shapes: lines and corners through the terminal's line-drawing set,
# the rest as the nearest ASCII character, and no cell that shows something
# in UTF-8 turns into a blank.
source "$(dirname "$0")/lib.sh"

locales="$TMPROOT/locales"
mkdir -p "$locales"
if ! command -v localedef >/dev/null || [ ! -e /usr/share/i18n/locales/en_US ] ||
   ! localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  skip "cannot build an ISO-8859-1 locale (localedef and the en_US source are needed)"
  e2e_finish
  exit
fi

dir=$(case_dir narrow)
menu "$dir/MENU.DAT" 13
start utf8 "$dir" -- LC_ALL=C.UTF-8 || true
start latin1 "$dir" -- "LOCPATH=$locales" LC_ALL=en_US.ISO-8859-1 || true
wait_screen utf8 -- --menu "$dir/MENU.DAT" >/dev/null || fail "UTF-8: menu screen differs"
sleep 1  # the same moment of the start-up for both
pane_text utf8 >"$TMPROOT/utf8.txt"
pane_text latin1 >"$TMPROOT/latin1.txt"
t capture-pane -p -e -t latin1 >"$TMPROOT/latin1.capture"

python3 - "$TMPROOT/utf8.txt" "$TMPROOT/latin1.txt" "$TMPROOT/latin1.capture" <<'EOF'
import sys
utf8 = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
latin1 = open(sys.argv[2], encoding="utf-8", errors="replace").read().split("\n")[:25]
capture = open(sys.argv[3], encoding="utf-8", errors="replace").read().split("\n")
failed = False
blanked = [(r + 1, c + 1) for r, line in enumerate(utf8) for c, ch in enumerate(line)
           if ch != " " and (c >= len(latin1[r]) or latin1[r][c] == " ")]
if blanked:
    print("cells blank in ISO-8859-1 that show a glyph in UTF-8: %s ..." % blanked[:5])
    failed = True
if utf8[0][0] != "┌" or not latin1[0].startswith("lqqq"):
    print("row 1: UTF-8 %r, ISO-8859-1 %r" % (utf8[0][:4], latin1[0][:4]))
    failed = True
# The corner and the line are drawn in the alternate character set (SO).
if "\x0elqqq" not in capture[0]:
    print("row 1 is not drawn with the line-drawing set: %r" % capture[0][:40])
    failed = True
# Shading and the half blocks have ASCII forms: no "?" anywhere.
if any("?" in line for line in latin1):
    print("a glyph fell back to '?': %r" % [line for line in latin1 if "?" in line][:2])
    failed = True
# Full blocks are blanks of their colour, not "#" over it.
if any("#" in line for line in latin1):
    print("a '#' on screen: %r" % [line for line in latin1 if "#" in line][:2])
    failed = True
sys.exit(1 if failed else 0)
EOF
if [ $? = 0 ]; then
  pass "ISO-8859-1: lines and corners through the line-drawing set, no glyph lost to a blank"
else
  fail "ISO-8859-1: glyphs lost"
fi
keys latin1 Escape
check_exit latin1 0
stop utf8
stop latin1

e2e_finish

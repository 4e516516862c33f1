#!/usr/bin/env bash
# The raw bytes the program writes to its terminal at start-up, a launch
# (with and without the parameter prompt) and a quit: never an OSC string
# (ESC ]), so the palette, colours and title a user has set are left as they
# are. Under the two descriptions an xterm is commonly run with.
#
# Also the colours as the terminal shows them: under TERM=xterm (8 colours)
# bright colours are drawn bold, unless the terminal announces itself
# (XTERM_VERSION, COLORTERM ...): then xterm-256color's bright colours.
source "$(dirname "$0")/lib.sh"

# term | case | keys | the command the batch file runs (none for a quit)
while IFS='|' read -r -u 3 term what keys command; do
  name="$term-$what"
  dir=$(case_dir "$name")
  printf 'Alpha,echo 1\r\nEdit-,echo\r\n' >"$dir/MENU.DAT"
  out="$TMPROOT/$name.bin"
  # shellcheck disable=SC2086
  if ! python3 "$E2E_DIR/pty_drive.py" record "$KBIN" "$dir" "$term" "$out" LANG=C.UTF-8 -- $keys >/dev/null; then
    fail "$name: the run did not end with status 0"
    continue
  fi
  # The recording holds the screen: a missing or empty one proves nothing.
  if ! grep -qa "Alpha" "$out"; then
    fail "$name: the menu is not in the output ($(wc -c <"$out") bytes)"
    continue
  fi
  if [ -n "$command" ]; then
    batch=$(find "$dir" -maxdepth 1 -iname autoexe.bat)
    grep -qa "$command" ${batch:-/dev/null} || fail "$name: the batch file does not run \"$command\""
  fi
  at=$(python3 -c 'import sys; print(open(sys.argv[1], "rb").read().find(b"\x1b]"))' "$out")
  if [ "$at" -ge 0 ]; then
    fail "$name: an OSC string at byte $at: $(od -An -c -j "$at" -N 16 "$out" | tr -s ' ')"
  else
    pass "$name: $(wc -c <"$out") bytes, no OSC string"
  fi
  # Colour changes go out one sequence each: curses' separate foreground
  # and background strings are put together on their way to the terminal.
  # (From the first clear on. With 16 colours only: with 8, curses ends an
  # update in its own white on black, and the next update's colours may
  # follow that directly.)
  [ "$term" = xterm-256color ] || continue
  pair=$(python3 -c 'import re, sys
colours = rb"(?:3[0-79]|4[0-79]|9[0-7]|10[0-7])(?:;(?:3[0-79]|4[0-79]|9[0-7]|10[0-7]))*"
d = open(sys.argv[1], "rb").read()
found = re.search(rb"\x1b\[" + colours + rb"m\x1b\[" + colours + rb"m", d[d.find(b"\x1b[2J"):])
print(found.group().decode("ascii", "replace").replace("\x1b", "ESC") if found else "")' "$out")
  [ -z "$pair" ] && pass "$name: one sequence per colour change" || fail "$name: colour changes sent apart: $pair"
done 3<<'EOF'
xterm-256color|quit|esc|
xterm-256color|launch|enter|echo 1
xterm-256color|prompt|down enter x enter|echo x
xterm|quit|esc|
xterm|launch|enter|echo 1
xterm|prompt|down enter x enter|echo x
EOF

# settings | bright colours drawn as such (SGR 90-97): yes or no
while IFS='|' read -r -u 3 settings bright; do
  name="xterm-colours${settings:+-${settings%%=*}}"
  dir=$(case_dir "$name")
  printf 'Alpha,echo 1\r\n' >"$dir/MENU.DAT"
  out="$TMPROOT/$name.bin"
  # shellcheck disable=SC2086
  if ! python3 "$E2E_DIR/pty_drive.py" record "$KBIN" "$dir" xterm "$out" LANG=C.UTF-8 $settings -- esc >/dev/null; then
    fail "$name: the run did not end with status 0"
    continue
  fi
  # How many bright colours, and how many bold attributes (SGR 1, alone or
  # with others), the output sets.
  read -r count bold < <(python3 -c 'import re, sys
d = open(sys.argv[1], "rb").read()
print(len(re.findall(rb"\x1b\[(?:[0-9;]*;)?9[0-7](?:;[0-9;]*)?m", d)), len(re.findall(rb"\x1b\[(?:[0-9;]*;)?1(?:;[0-9;]*)?m", d)))' "$out")
  case $bright in
    yes) [ "$count" -gt 0 ] && [ "$bold" -eq 0 ] && pass "$name: $count bright colours drawn as such, none bold" ||
      fail "$name: $count bright colours, $bold bold attributes" ;;
    no) [ "$count" -eq 0 ] && [ "$bold" -gt 0 ] && pass "$name: bright colours drawn bold ($bold)" ||
      fail "$name: $count bright colours under an 8-colour description, $bold bold attributes" ;;
  esac
done 3<<'EOF'
|no
XTERM_VERSION=XTerm(388)|yes
COLORTERM=truecolor|yes
VTE_VERSION=7200|yes
EOF

e2e_finish

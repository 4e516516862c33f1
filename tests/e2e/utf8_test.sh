#!/usr/bin/env bash
# UTF-8 menu files and answers in a real terminal (the program runs in a
# UTF-8 locale): titles cell by cell, Latin and double-width, a launch's
# bytes, an answer typed with characters beyond ASCII, control characters
# that never reach the terminal raw, and a code page 437 file shown as
# before.
source "$(dirname "$0")/lib.sh"

ECHO_LINE='echo Type X to Return to Main Menu\r\n'
UTF8=(-- env LC_ALL=C.UTF-8)

# A Unix file: entry 1 Latin, 2 double-width (six cells), 3 asks for a
# parameter, 4 wider than its button.
utf8_menu() {
  printf 'Caf\303\251 cr\303\250me,echo caf\303\251\n' >"$1"
  printf '\346\227\245\346\234\254\350\252\236,echo \346\227\245\346\234\254\n' >>"$1"
  printf '\303\211diter-,nano,X\n' >>"$1"
  printf 'A\346\227\245\346\227\245\346\227\245\346\227\245\346\227\245\346\227\245,echo wide\n' >>"$1"
}

# press NAME KEY SELECTED: one key, then until entry SELECTED is highlighted.
press() {
  keys "$1" "$2"
  wait_screen "$1" 10 -- --menu "$DIR/MENU.DAT" --select "$3" || fail "$1: $2 did not select entry $3"
}

DIR=$(case_dir titles)
utf8_menu "$DIR/MENU.DAT"
if start titles "$DIR" "${UTF8[@]}"; then
  wait_screen titles 20 -- --menu "$DIR/MENU.DAT" && pass "titles: Latin and double-width titles exact, cell by cell"
  press titles Down 2
  keys titles Enter
  check_exit titles 0 10 && pass "titles: Enter on the double-width title"
  check_file "$DIR/AUTOEXE.BAT" "CLS\r\necho \346\227\245\346\234\254\r\n$ECHO_LINE"
fi
stop titles

DIR=$(case_dir answer)
utf8_menu "$DIR/MENU.DAT"
if start answer "$DIR" "${UTF8[@]}"; then
  wait_screen answer 20 -- --menu "$DIR/MENU.DAT" || fail "answer: menu screen differs"
  press answer Down 2
  press answer Down 3
  keys answer Enter
  wait_text answer "nano? " 5 || fail "answer: no prompt"
  keys answer -l "café 日本"
  wait_text answer "nano? café 日本" 5 && pass "answer: shown as typed"
  # Backspace takes the whole last character.
  keys answer BSpace
  wait_text answer "nano? café 日 " 5 || fail "answer: Backspace did not take the whole character"
  keys answer Enter
  check_exit answer 0 10 && pass "answer: accepted"
  check_file "$DIR/AUTOEXE.BAT" "CLS\r\nnano caf\303\251 \346\227\245\r\nX\r\n$ECHO_LINE"
fi
stop answer

# A file that begins with a UTF-8 byte-order mark (as Notepad saves it):
# the mark is not part of the first title (no replacement glyph, no code
# page 437 glyphs before it), and the text is UTF-8 even though the rest is
# ASCII, so a typed character beyond ASCII reaches the batch file as UTF-8.
DIR=$(case_dir byte-order-mark)
printf '\357\273\277ALPHA,echo a\r\nBRAVO-,echo,X\r\n' >"$DIR/MENU.DAT"
if start byte-order-mark "$DIR" "${UTF8[@]}"; then
  wait_screen byte-order-mark 20 -- --menu "$DIR/MENU.DAT" && pass "byte-order-mark: the first title shows as ALPHA"
  pane_text byte-order-mark | grep -q "�" && fail "byte-order-mark: a replacement glyph is on screen"
  press byte-order-mark Down 2
  keys byte-order-mark Enter
  wait_text byte-order-mark "echo? " 5 || fail "byte-order-mark: no prompt"
  keys byte-order-mark -l "é"
  keys byte-order-mark Enter
  check_exit byte-order-mark 0 10 && pass "byte-order-mark: the answer accepted"
  check_file "$DIR/AUTOEXE.BAT" "CLS\r\necho \303\251\r\nX\r\n$ECHO_LINE"
fi
stop byte-order-mark

# Control characters in a UTF-8 file (an OSC, a cursor move, the C1 CSI,
# a right-to-left override) show as replacement glyphs; none reaches the
# terminal (the bytes written to it are recorded by script).
DIR=$(case_dir controls)
printf 'Caf\303\251\033]0;PWNED\007B\nC\033[5;5HEVIL\nD\302\23331m\nE\342\200\256RLO\n' >"$DIR/MENU.DAT"
RAW="$TMPROOT/controls.raw"
if ! command -v script >/dev/null; then
  skip "controls: no script(1) to record the terminal's bytes"
elif start controls "$DIR" -- env LC_ALL=C.UTF-8 script -qfec "{}" "$RAW"; then
  wait_screen controls 20 -- --menu "$DIR/MENU.DAT" || fail "controls: menu screen differs"
  keys controls Escape
  check_exit controls 0 10 && pass "controls: Esc ends with status 0"
  python3 - "$RAW" <<'EOF' && pass "controls: nothing of the titles reached the terminal raw" ||
import sys
raw = open(sys.argv[1], "rb").read()
raw = raw.split(b"\n", 1)[1].rsplit(b"\nScript done", 1)[0]
bad = [b"\x1b]", b"\x1b[5;5HEVIL", b"\x07", "\u202e".encode()]
found = [b for b in bad if b in raw]
c1 = [c for c in raw.decode("utf-8", "replace") if 0x80 <= ord(c) <= 0x9f]
shown = "Café\ufffd]0;PWNE".encode() in raw and "D\ufffd31m".encode() in raw
if found or c1 or not shown:
    print("raw output of %d bytes: holds %r, %d C1 controls, replacement glyphs shown: %s"
          % (len(raw), found, len(c1), shown))
    sys.exit(1)
EOF
    fail "controls: control characters of the titles reached the terminal"
fi
stop controls

# Not valid UTF-8 (0x82 alone): code page 437, every byte its glyph.
DIR=$(case_dir cp437)
printf 'Caf\202,echo caf\202\r\n\311\315\273 box\r\nCaf\303\251\r\n' >"$DIR/MENU.DAT"
if start cp437 "$DIR" "${UTF8[@]}"; then
  wait_screen cp437 20 -- --menu "$DIR/MENU.DAT" && pass "cp437: a code page 437 file shows its glyphs byte for byte"
  keys cp437 Enter
  check_exit cp437 0 10
  check_file "$DIR/AUTOEXE.BAT" "CLS\r\necho caf\202\r\n$ECHO_LINE"
fi
stop cp437

e2e_finish

#!/usr/bin/env bash
# kestrilon.exe in wine's console, inside tmux: wine shows the console's
# cells in the terminal with their colours, so the screen is compared cell
# by cell with the same expectation as the POSIX terminal's; keys typed in
# tmux reach the program as console key events. Run by
# scripts/test-windows.sh, which prepares WINEPREFIX.
source "$(dirname "$0")/../lib.sh"

command -v wine >/dev/null || { echo "wine is needed"; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] ||
  { echo "WINEPREFIX must name a prepared wine prefix (scripts/test-windows.sh makes one)"; exit 1; }

ECHO_LINE='echo Type X to Return to Main Menu\r\n'
QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'
# Wine starts in a few seconds once its server runs; the first start of a
# test may wait for the server too.
START=60

# The Windows name of a POSIX path: wine's drive Z is the root.
# Esc for wine: its console reads a lone ESC byte as the start of an
# escape sequence and holds it; two in one write come through as Esc.
esc() { keys "$1" -H 1b 1b; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The menu screen, Down, Enter: the launch writes drive C's batch file.
dir=$(case_dir launch)
menu "$dir/MENU.DAT" 30
start launch "$dir" -- "KESTRILON_DRIVE_C=$(winpath "$dir")" wine {}
if wait_screen launch "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black; then
  pass "menu screen exact, colours included"
else
  fail "menu screen differs"
fi
keys launch Down
wait_screen launch -- --menu "$dir/MENU.DAT" --select 2 --software-blink --default-is-black && pass "Down moves the highlight" ||
  fail "Down: screen differs"
keys launch Enter
if [ "$(wait_exit launch 20)" = 0 ]; then
  check_file "$dir/AUTOEXE.BAT" "CLS\r\necho 2\r\n$ECHO_LINE" && pass "Enter writes C:AUTOEXE.BAT into KESTRILON_DRIVE_C"
else
  fail "launch: status $(cat "$TMPROOT/launch.status" 2>/dev/null), want 0"
fi
check_no_batch "$dir/drive-c-not-used" 2>/dev/null
stop launch

# F1: the help screen.
dir=$(case_dir help)
menu "$dir/MENU.DAT" 5
start help "$dir" -- wine {}
wait_screen help "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black || fail "help: menu screen differs"
keys help F1
wait_screen help -- --help-screen --software-blink --default-is-black && pass "F1 shows the help screen" ||
  fail "F1: help screen differs"
stop help

# Without KESTRILON_DRIVE_C, C:AUTOEXE.BAT is what Windows makes of it: the
# current folder of drive C (its root here, as the program runs on drive Z).
dir=$(case_dir own-drive-c)
menu "$dir/MENU.DAT" 3
rm -f "$WINEPREFIX/drive_c/AUTOEXE.BAT"
start own-drive-c "$dir" -- wine {}
wait_screen own-drive-c "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black || fail "own drive C: menu screen differs"
keys own-drive-c Enter
if [ "$(wait_exit own-drive-c 20)" = 0 ]; then
  check_file "$WINEPREFIX/drive_c/AUTOEXE.BAT" "CLS\r\necho 1\r\n$ECHO_LINE" && pass "C: is Windows' own drive C"
  check_no_batch "$dir"
else
  fail "own drive C: status $(cat "$TMPROOT/own-drive-c.status" 2>/dev/null), want 0"
fi
rm -f "$WINEPREFIX/drive_c/AUTOEXE.BAT"
stop own-drive-c

# Esc from a console where cmd wrote a line first: the quit file in the
# current folder, and the console as it was (the program drew on a screen
# buffer of its own).
dir=$(case_dir quit)
menu "$dir/MENU.DAT" 5
# (The program is copied into the folder for cmd to find; the path in the
# comment stands for the program, so that start() appends nothing.)
cp "$KBIN" "$dir/kestrilon.exe"
start quit "$dir" -- wine cmd /c "echo BEFORE-THE-MENU&& kestrilon.exe& rem {}"
wait_screen quit "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black || fail "quit: menu screen differs"
esc quit
if [ "$(wait_exit quit 20)" = 0 ]; then
  check_file "$dir/autoexe.bat" "$QUIT_FILE" && pass "Esc writes autoexe.bat"
  if wait_text quit BEFORE-THE-MENU 5 && ! pane_text quit | grep -q "Menu 1"; then
    pass "the console is back as it was"
  else
    fail "the console was not given back: $(pane_text quit | head -3)"
  fi
else
  fail "quit: status $(cat "$TMPROOT/quit.status" 2>/dev/null), want 0"
fi
stop quit

# Ctrl+C at the parameter prompt is a key (processed input is off): the
# break rule ends the run with 130 and no batch file.
dir=$(case_dir break)
printf 'Edit File-,notepad\r\n' >"$dir/MENU.DAT"
start break "$dir" -- wine {}
wait_screen break "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black || fail "break: menu screen differs"
keys break Enter
wait_text break notepad 10 || fail "break: no prompt"
keys break a b
# Ctrl+C as the byte the terminal sends for it.
keys break -H 03
# Wine's console, fed from a terminal, has been seen to hold the first
# Ctrl+C after typed letters until the next byte arrives: said, and sent
# once more, so that the break rule itself is still checked.
if ! got=$(wait_exit break 5); then
  skip "break: wine held the first Ctrl+C; sending it again"
  keys break -H 03
  got=$(wait_exit break 20)
fi
[ "$got" = 130 ] && pass "Ctrl+C at the prompt ends with 130" || fail "break: status $got, want 130"
check_no_batch "$dir"
stop break

# A character beyond code page 437 typed in the console reaches the prompt
# as a key of its own, and is refused there: cmd.exe reads the batch file in
# the console's code page, which cannot carry it. One the code page has goes
# in as its code page byte, for cmd.exe to read.
dir=$(case_dir typed)
printf 'Edit File-,notepad\r\n' >"$dir/MENU.DAT"
start typed "$dir" -- "KESTRILON_DRIVE_C=$(winpath "$dir")" wine {}
wait_screen typed "$START" -- --menu "$dir/MENU.DAT" --software-blink --default-is-black || fail "typed: menu screen differs"
keys typed Enter
wait_text typed notepad 10 || fail "typed: no prompt"
keys typed -l "5€é"
wait_text typed "notepad? 5é" 10 && pass "typed: € refused at the prompt, é shown" ||
  fail "typed: the prompt shows $(pane_text typed | grep -m1 notepad)"
keys typed Enter
if [ "$(wait_exit typed 20)" = 0 ]; then
  check_file "$dir/AUTOEXE.BAT" "CLS\r\nnotepad 5\202\r\n$ECHO_LINE" && pass "typed: € left out by its refusal, é as its code page byte"
else
  fail "typed: status $(cat "$TMPROOT/typed.status" 2>/dev/null), want 0"
fi
stop typed

# A short window: 80 x 24 shows rows 1-24; smaller shows the notice. Wine
# takes the console's size from the terminal when it starts and does not
# follow a resize of the terminal later, so each size is a run of its own.
dir=$(case_dir short)
menu "$dir/MENU.DAT" 13
start short "$dir" 80 24 -- wine {}
if wait_screen short "$START" -- --menu "$dir/MENU.DAT" --rows 1-24 --software-blink --default-is-black; then
  pass "80 x 24: rows 1-24"
else
  fail "80 x 24: screen differs"
fi
esc short
[ "$(wait_exit short 20)" = 0 ] || fail "80 x 24: Esc did not end the run"
stop short
start tiny "$dir" 80 20 -- wine {}
if wait_text tiny "needs 80 × 24, has 80 × 20" "$START" && wait_text tiny "Esc leaves" 1; then
  pass "80 x 20: the notice"
else
  fail "80 x 20: no notice: $(pane_text tiny | grep -v '^$' | head -3)"
fi
keys tiny Enter
esc tiny
[ "$(wait_exit tiny 20)" = 0 ] && check_file "$dir/autoexe.bat" "$QUIT_FILE" && pass "80 x 20: Enter dropped, Esc leaves" ||
  fail "80 x 20: Esc did not end the run with the quit file"
stop tiny

e2e_finish

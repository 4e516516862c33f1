#!/usr/bin/env bash
# X.BAT under wine's cmd, in tmux: X typed at cmd's prompt shows the menu
# of KESTRILON_HOME (made with the example menu on first run), and the
# launch runs exactly the batch file the run wrote, in the folder where X
# was typed, with the typed answer reaching the command literally. Run by
# scripts/test-windows.sh, which prepares WINEPREFIX.
source "$(dirname "$0")/../lib.sh"

command -v wine >/dev/null || { echo "wine is needed"; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] ||
  { echo "WINEPREFIX must name a prepared wine prefix (scripts/test-windows.sh makes one)"; exit 1; }
START=60
# Esc for wine: its console reads a lone ESC byte as the start of an
# escape sequence and holds it; two in one write come through as Esc.
esc() { keys "$1" -H 1b 1b; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The release folder: X.BAT, the program and the example menu side by side.
dist=$(case_dir dist)
cp "$KSRC/shell/X.BAT" "$KSRC/examples/MENU.DAT" "$dist/"
cp "$KBIN" "$dist/kestrilon.exe"
home=$(case_dir home)
printf 'Where Am I,cd\r\nEcho It-,echo\r\nAway,echo SHOULD-NOT-RUN\r\n' >"$home/MENU.DAT"
work=$(case_dir "typed here")

# cmd at its prompt in the folder X is typed in; prompts marked so that the
# test can tell when cmd waits. (The comment holds start()'s stand-in for
# the program, which X.BAT runs from beside itself.)
start cmd "$work" -- "KESTRILON_HOME=$(winpath "$home")" "PATH_ADD=$(winpath "$dist")" wine cmd /k "prompt KX-READY\$G& set PATH=%PATH_ADD%;%PATH%& rem {}"
wait_text cmd "KX-READY>" "$START" || fail "cmd did not start: $(pane_text cmd | head -3)"

# X, the first entry (cd prints the current folder): run where X was typed.
keys cmd X Enter
if wait_screen cmd "$START" -- --menu "$home/MENU.DAT" --software-blink --default-is-black; then
  pass "X shows the menu of KESTRILON_HOME"
else
  fail "X: menu screen differs"
fi
keys cmd Enter
if wait_text cmd "$(winpath "$work")" 20; then
  pass "the entry runs in the folder where X was typed"
else
  fail "the entry's cd did not show $(winpath "$work"): $(pane_text cmd | grep -v '^$' | tail -4)"
fi
wait_text cmd "KX-READY>" 10 || fail "cmd did not come back to its prompt"

# The parameter entry: cmd's metacharacters and % in the answer reach echo
# as written (each word holding a metacharacter in double quotes); nothing
# is run besides, nothing redirected, nothing expanded. A ! is refused at
# the prompt (delayed expansion would expand it).
keys cmd X Enter
wait_screen cmd "$START" -- --menu "$home/MENU.DAT" --software-blink --default-is-black || fail "X again: menu differs"
keys cmd Down Enter
sleep 1
keys cmd -l 'a & echo INJECTED %OS% !OS! >x.txt'
keys cmd Enter
if wait_text cmd 'a "&" echo INJECTED %OS% OS ">x.txt"' 20; then
  pass "the typed answer reaches the command literally"
else
  fail "answer not echoed as typed: $(pane_text cmd | grep -v '^$' | tail -4)"
fi
pane_text cmd | grep -qx "INJECTED.*" && fail "the answer ran a second command"
[ -e "$work/x.txt" ] && fail "the answer redirected output"

# Esc: status 0 and the quit file, which clears the screen and says how to
# come back; nothing of an earlier launch runs again.
keys cmd X Enter
wait_screen cmd "$START" -- --menu "$home/MENU.DAT" --software-blink --default-is-black || fail "X a third time: menu differs"
esc cmd
if wait_text cmd "Type X to return to Main Menu" 20; then
  pass "Esc runs the quit file"
else
  fail "Esc: $(pane_text cmd | grep -v '^$' | tail -3)"
fi
pane_text cmd | grep -q "SHOULD-NOT-RUN" && fail "an entry that was not chosen ran"

# First run without KESTRILON_HOME: %APPDATA%\Kestrilon is made with the
# example menu.
appdata_home=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Roaming' 2>/dev/null | head -1)/Kestrilon
rm -rf "$appdata_home"
start fresh "$work" -- "PATH_ADD=$(winpath "$dist")" wine cmd /k "prompt KX-READY\$G& set PATH=%PATH_ADD%;%PATH%& rem {}"
wait_text fresh "KX-READY>" "$START" || fail "cmd did not start"
keys fresh X Enter
if wait_screen fresh "$START" -- --menu "$KSRC/examples/MENU.DAT" --software-blink --default-is-black &&
   cmp -s "$appdata_home/MENU.DAT" "$KSRC/examples/MENU.DAT"; then
  pass "first run: %APPDATA%\\Kestrilon made with the example menu"
else
  fail "first run: no example menu in $appdata_home"
fi
esc fresh
wait_text fresh "Type X to return to Main Menu" 20 || fail "first run: Esc"
rm -rf "$appdata_home"

stop cmd
stop fresh
e2e_finish

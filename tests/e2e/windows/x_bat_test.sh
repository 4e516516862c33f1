#!/usr/bin/env bash
# X.BAT under wine's cmd, in tmux: X typed at cmd's prompt shows the menu
# of KESTRILON_HOME (made with the Windows example menu on first run), and
# the launch runs exactly the batch file the run wrote, in the folder where
# X was typed, with the typed answer reaching the command literally. The
# menu folder and the state folder have names beyond the ANSI code page;
# restarting entries do not nest; a failure keeps its status and shows
# before the menu returns; every run removes its own hand-off file and
# never another console's. Run by scripts/test-windows.sh, which prepares
# WINEPREFIX.
source "$(dirname "$0")/../lib.sh"

command -v wine >/dev/null || { echo "wine is needed"; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] ||
  { echo "WINEPREFIX must name a prepared wine prefix (scripts/test-windows.sh makes one)"; exit 1; }
START=60
# Esc for wine: its console reads a lone ESC byte as the start of an
# escape sequence and holds it; two in one write come through as Esc.
esc() { keys "$1" -H 1b 1b; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The release folder: X.BAT, the program and the Windows example menu side
# by side, as the ZIP holds them.
dist=$(case_dir dist)
cp "$KSRC/shell/X.BAT" "$KSRC/examples/windows/MENU.DAT" "$dist/"
cp "$KBIN" "$dist/kestrilon.exe"
# The menu folder and the state folder (LOCALAPPDATA) with names no ANSI
# code page holds together.
home=$(case_dir "home José 田中")
printf '%s\r\n' 'WHERE AM I,cd' 'ECHO IT-,echo' 'NOT CHOSEN,echo SHOULD-NOT-RUN' 'AGAIN,echo AGAIN-RAN,X' \
  'LEAVE,echo LEAVING,exit /b 7,echo AFTER-EXIT' 'FAIL,cmd /c exit 3,X' 'SLOW,pause,echo SECOND-LINE-RAN' \
  >"$home/MENU.DAT"
local_app=$(case_dir "local José 田中")
runs="$local_app/Kestrilon/runs"
work=$(case_dir "typed here")

# cmd_session NAME [SETTING=VALUE...] [-- CMD-FLAGS]: cmd at its prompt in
# the folder X is typed in; prompts marked so that the test can tell when
# cmd waits. (The comment holds start()'s stand-in for the program, which
# X.BAT runs from beside itself.)
cmd_session() {
  local name=$1 flags=""
  shift
  local settings=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do settings+=("$1"); shift; done
  [ "${1:-}" = "--" ] && flags=$2
  start "$name" "$work" -- LC_ALL=C.UTF-8 "KESTRILON_HOME=$(winpath "$home")" "PATH_ADD=$(winpath "$dist")" \
    "KX_LOCAL=$(winpath "$local_app")" "${settings[@]+"${settings[@]}"}" \
    wine cmd $flags /k "prompt KX-READY\$G& set PATH=%PATH_ADD%;%PATH%& set LOCALAPPDATA=%KX_LOCAL%& rem {}"
  wait_text "$name" "KX-READY>" "$START" || fail "$name: cmd did not start: $(pane_text "$name" | head -3)"
}
# X typed, and the menu of $home on the screen.
menu_up() {
  keys "$1" X Enter
  wait_screen "$1" "$START" -- --menu "$home/MENU.DAT" --software-blink --default-is-black >/dev/null
}
# The value of %ERRORLEVEL% at cmd's prompt now.
level() {
  keys "$1" -l "echo LEVEL-$2=%ERRORLEVEL%"
  keys "$1" Enter
  local end
  end=$(deadline 20)
  while in_time "$end"; do
    pane_text "$1" | grep -qE "^LEVEL-$2=[0-9-]+" && break
    sleep 0.05
  done
  pane_text "$1" | sed -n "s/^LEVEL-$2=\\([0-9-]*\\).*/\\1/p" | tail -1
}
# The entry whose title starts with LETTER, launched (quick search).
launch() {
  keys "$1" "$2"
  sleep 0.5
  keys "$1" Enter
}
runs_left() { find "$runs" -mindepth 1 2>/dev/null; }
tail_text() { pane_text "$1" | grep -v '^$' | tail -"${2:-4}"; }

cmd_session cmd

# X, the first entry (cd prints the current folder): run where X was typed.
if menu_up cmd; then
  pass "X shows the menu of a KESTRILON_HOME named beyond the ANSI code page"
else
  fail "X: menu screen differs"
fi
keys cmd Enter
if wait_text cmd "$(winpath "$work")" 20; then
  pass "the entry runs in the folder where X was typed"
else
  fail "the entry's cd did not show $(winpath "$work"): $(tail_text cmd)"
fi
wait_text cmd "KX-READY>" 10 || fail "cmd did not come back to its prompt"
[ -e "$dist/AUTOEXE.BAT" ] || [ -e "$home/AUTOEXE.BAT" ] && fail "C:AUTOEXE.BAT was not written to the state folder"
[ -f "$local_app/Kestrilon/AUTOEXE.BAT" ] && pass "C:AUTOEXE.BAT is in %LOCALAPPDATA%\\Kestrilon" ||
  fail "no AUTOEXE.BAT in $local_app/Kestrilon"

# The parameter entry: cmd's metacharacters and % in the answer reach echo
# as written (each word holding a metacharacter in double quotes); nothing
# is run besides, nothing redirected, nothing expanded. A ! is refused at
# the prompt (delayed expansion would expand it).
menu_up cmd || fail "X again: menu differs"
launch cmd E
sleep 1
keys cmd -l 'a & echo INJECTED %OS% !OS! >x.txt'
keys cmd Enter
if wait_text cmd 'a "&" echo INJECTED %OS% OS ">x.txt"' 20; then
  pass "the typed answer reaches the command literally"
else
  fail "answer not echoed as typed: $(tail_text cmd)"
fi
pane_text cmd | grep -qx "INJECTED.*" && fail "the answer ran a second command"
[ -e "$work/x.txt" ] && fail "the answer redirected output"

# Two entries that end in X, then one that leaves with EXIT /B 7: run as
# hand-overs, not as CALLs, the EXIT /B ends the whole X at cmd's prompt
# with status 7, and nothing of X.BAT runs after it.
menu_up cmd || fail "X before the restarting entries: menu differs"
launch cmd A
wait_screen cmd 20 -- --menu "$home/MENU.DAT" --software-blink --default-is-black >/dev/null ||
  fail "the first entry ending in X did not bring the menu back"
launch cmd A
wait_screen cmd 20 -- --menu "$home/MENU.DAT" --software-blink --default-is-black >/dev/null ||
  fail "the second entry ending in X did not bring the menu back"
launch cmd L
wait_text cmd "LEAVING" 20 || fail "the Leave entry did not run: $(tail_text cmd)"
got=$(level cmd leave)
if [ "$got" = 7 ] && ! pane_text cmd | grep -q "AFTER-EXIT\|LEAVING.*LEAVING"; then
  pass "after two restarting entries EXIT /B 7 reaches cmd's prompt: no X.BAT frame is left below it"
else
  fail "EXIT /B after restarting entries: %ERRORLEVEL% $got, want 7: $(tail_text cmd 6)"
fi

# Esc: status 0 and the quit file, which clears the screen and says how to
# come back; nothing of an earlier launch runs again, and no hand-off file
# is left of any of the runs so far.
menu_up cmd || fail "X a third time: menu differs"
esc cmd
if wait_text cmd "Type X to return to Main Menu" 20; then
  pass "Esc runs the quit file"
else
  fail "Esc: $(tail_text cmd 3)"
fi
pane_text cmd | grep -q "SHOULD-NOT-RUN" && fail "an entry that was not chosen ran"
got=$(level cmd esc)
# Drive C is the folder the program runs in, so C:AUTOEXE.BAT and
# autoexe.bat are one file there, as DOS names them; Esc wrote it last.
quit_file=$(find "$local_app/Kestrilon" -maxdepth 1 -iname autoexe.bat)
if [ -n "$quit_file" ] && [ "$(ls "$home")" = MENU.DAT ]; then
  check_file "$quit_file" 'cls\r\necho Type X to return to Main Menu\r\n'
  pass "both batch files are in the state folder; the menu folder holds only MENU.DAT"
else
  fail "batch files: state folder $(ls "$local_app/Kestrilon" | tr '\n' ' '), menu folder $(ls "$home" | tr '\n' ' ')"
fi
[ "$got" = 0 ] || fail "after Esc %ERRORLEVEL% is $got, want 0"
left=$(runs_left)
[ -d "$runs" ] && [ -z "$left" ] && pass "after seven runs the runs folder is empty" ||
  fail "runs folder after the runs: ${left:-missing}"

# Options pass through: the program's own output and status, no hand-off,
# no message of X's, and the arguments reach it whole (a file under 田中).
keys cmd -l "X --check \"$(winpath "$home")\\MENU.DAT\""
keys cmd Enter
wait_text cmd "0 warnings" 20 && pass "X --check FILE runs the program with a Unicode path" ||
  fail "X --check: $(tail_text cmd)"
[ "$(level cmd check)" = 0 ] || fail "X --check: status not 0"
keys cmd -l "X --check"
keys cmd Enter
wait_text cmd 'entry 7: "SLOW"' 20 && pass "X --check checks the menu folder's menu" ||
  fail "X --check without a file: $(tail_text cmd)"
[ "$(level cmd check2)" = 0 ] || fail "X --check: status not 0"
keys cmd -l "X --no-such-option"
keys cmd Enter
wait_text cmd "unknown option" 20 || fail "X --no-such-option: $(tail_text cmd)"
got=$(level cmd usage)
[ "$got" = 2 ] && pass "X with a bad option returns the program's status 2" || fail "X --no-such-option: status $got"
[ -z "$(runs_left)" ] || fail "a run with options left a hand-off file"
stop cmd

# X --edit: the menu folder's menu in the editor (here one that prints it),
# then the check, whose warnings ask to edit again; "n" keeps the file.
cmd_session edit "EDITOR=cmd /c type"
keys edit -l "X --edit"
keys edit Enter
if wait_text edit "SLOW,pause,echo SECOND-LINE-RAN" 30; then
  pass "X --edit opens the menu folder's MENU.DAT"
else
  fail "X --edit: $(tail_text edit)"
fi
if wait_text edit "edit again?" 10; then keys edit n Enter; fi
got=$(level edit edit)
[ "$got" = 0 ] && pass "X --edit returns the program's status 0" || fail "X --edit: status $got: $(tail_text edit)"
[ -z "$(runs_left)" ] || fail "X --edit left a hand-off file"
stop edit

# A failed run: the program's status comes back in %ERRORLEVEL%, nothing
# runs and its hand-off file is removed. (A menu file that is a folder
# ends the run with 75.)
bad=$(case_dir "bad home")
mkdir "$bad/MENU.DAT"
cmd_session failed "KESTRILON_HOME=$(winpath "$bad")"
keys failed X Enter
wait_text failed "Hit any key" "$START" && sleep 1 && keys failed Space
wait_text failed "it is a fo" 20 || fail "failed run: no reason given: $(tail_text failed)"
got=$(level failed run)
if [ "$got" = 75 ] && [ -z "$(runs_left)" ]; then
  pass "a failed run returns its status (75) and leaves no hand-off file"
else
  fail "failed run: %ERRORLEVEL% $got, runs left: $(runs_left): $(tail_text failed)"
fi
stop failed

# A failing command before a restarting X: its status and a wait for Enter
# before the menu comes back; KESTRILON_PAUSE=off comes back at once. Also
# under delayed expansion (cmd /v:on).
for flags in "" "/v:on"; do
  cmd_session pause -- "$flags"
  menu_up pause || fail "pause $flags: menu differs"
  launch pause F
  if wait_text pause "[exit 3]" 20 && wait_text pause "Press Enter to return to the menu" 5; then
    sleep 1
    pane_text pause | grep -q "Press Enter" && pass "cmd $flags: a failing command before X shows [exit 3] and waits" ||
      fail "cmd $flags: the wait was painted over"
  else
    fail "cmd $flags: no [exit 3] before the menu: $(tail_text pause)"
  fi
  keys pause Enter
  menu_up_after=$(wait_screen pause 20 -- --menu "$home/MENU.DAT" --software-blink --default-is-black >/dev/null && echo yes)
  [ "$menu_up_after" = yes ] || fail "cmd $flags: Enter did not bring the menu back"
  esc pause
  wait_text pause "Type X to return to Main Menu" 20 || fail "cmd $flags: Esc after the pause"
  [ "$(level pause done)" = 0 ] || fail "cmd $flags: Esc after the pause: status not 0"
  stop pause
done
cmd_session nopause KESTRILON_PAUSE=off
menu_up nopause || fail "KESTRILON_PAUSE=off: menu differs"
launch nopause F
if wait_screen nopause 20 -- --menu "$home/MENU.DAT" --software-blink --default-is-black >/dev/null; then
  pass "KESTRILON_PAUSE=off: the menu comes back at once"
else
  fail "KESTRILON_PAUSE=off: $(tail_text nopause)"
fi
esc nopause
wait_text nopause "Type X to return to Main Menu" 20 || fail "KESTRILON_PAUSE=off: Esc"
[ "$(level nopause done)" = 0 ] || fail "KESTRILON_PAUSE=off: Esc: status not 0"
stop nopause

# Two consoles: the second one's X (a whole run) does not remove the file
# the first one is still running, which goes on to its next line.
cmd_session first
cmd_session second
# A launch that has ended (Where Am I, no X): its file stays until this
# console's next X, and another console's whole run leaves it alone.
before=$(find "$runs" -name run.bat | sort)
menu_up first || fail "first console: menu differs"
keys first Enter
wait_text first "$(winpath "$work")" 20 || fail "first console: Where Am I did not run: $(tail_text first)"
[ "$(level first ended)" = 0 ] || fail "first console: Where Am I: status not 0"
ended_file=$(comm -13 <(echo "$before") <(find "$runs" -name run.bat | sort))
menu_up second || fail "second console: menu differs"
esc second
wait_text second "Type X to return to Main Menu" 20 || fail "second console: Esc"
[ "$(level second quit)" = 0 ] || fail "second console: Esc: status not 0"
if [ -n "$ended_file" ] && [ -f "$ended_file" ]; then
  pass "another console's run leaves an ended launch's file alone"
else
  fail "the second console removed the first one's file of an ended launch (${ended_file:-none})"
fi
menu_up first || fail "first console: menu differs after the second console's run"
[ -n "$ended_file" ] && [ ! -e "$(dirname "$ended_file")" ] && pass "the console's next X removes its own ended launch" ||
  fail "the first console's next X left its ended launch's folder"
esc first
wait_text first "Type X to return to Main Menu" 20 || fail "first console: Esc"
[ "$(level first quit)" = 0 ] || fail "first console: Esc: status not 0"
before=$(find "$runs" -name run.bat | sort)
menu_up first || fail "first console: menu differs"
launch first S
wait_text first "Press any key" 20 || fail "first console: the Slow entry did not wait: $(tail_text first)"
first_file=$(comm -13 <(echo "$before") <(find "$runs" -name run.bat | sort))
[ -n "$first_file" ] || fail "the first console's hand-off file is missing while it runs"
menu_up second || fail "second console: menu differs"
esc second
wait_text second "Type X to return to Main Menu" 20 || fail "second console: Esc"
# (Wine's cmd goes on with a batch file removed under it; Windows' does not,
# so the file itself must still be there.)
[ -n "$first_file" ] && [ -f "$first_file" ] && pass "another console's run removes nothing of this one's" ||
  fail "the second console removed the first one's hand-off file"
keys first Space
if wait_text first "SECOND-LINE-RAN" 20; then
  pass "another console's X leaves a running hand-off file alone"
else
  fail "the first console's run lost its file: $(tail_text first)"
fi
stop first
stop second

# First run without KESTRILON_HOME: %APPDATA%\Kestrilon is made with the
# Windows example menu.
appdata_home=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Roaming' 2>/dev/null | head -1)/Kestrilon
rm -rf "$appdata_home"
start fresh "$work" -- "PATH_ADD=$(winpath "$dist")" wine cmd /k "prompt KX-READY\$G& set PATH=%PATH_ADD%;%PATH%& rem {}"
wait_text fresh "KX-READY>" "$START" || fail "cmd did not start"
keys fresh X Enter
if wait_screen fresh "$START" -- --menu "$KSRC/examples/windows/MENU.DAT" --software-blink --default-is-black &&
   cmp -s "$appdata_home/MENU.DAT" "$KSRC/examples/windows/MENU.DAT"; then
  pass "first run: %APPDATA%\\Kestrilon made with the Windows example menu"
else
  fail "first run: no example menu in $appdata_home"
fi
# WHERE AM I (cd, pause, X): the example's commands are cmd's own.
launch fresh W
if wait_text fresh "$(winpath "$work")" 20 && wait_text fresh "Press any key" 10; then
  pass "the example's WHERE AM I runs under cmd"
else
  fail "the example's WHERE AM I: $(tail_text fresh)"
fi
keys fresh Space
wait_screen fresh 20 -- --menu "$KSRC/examples/windows/MENU.DAT" --software-blink --default-is-black >/dev/null ||
  fail "the example's WHERE AM I did not come back to the menu"
esc fresh
wait_text fresh "Type X to return to Main Menu" 20 || fail "first run: Esc"
rm -rf "$appdata_home"
stop fresh
e2e_finish

#!/usr/bin/env bash
# The mouse in a real terminal: SGR mouse reports typed into the pane, as a
# terminal sends them for a click. A click moves the highlight and a second
# launches, the ENTER key launches, the wheel moves, "(F1) Help" opens the
# help screen and a click closes it; clicks land on the cell drawn under
# them in a larger window, also past column 223; KESTRILON_MOUSE=off asks
# the terminal for no reports.
source "$(dirname "$0")/lib.sh"

# click NAME COLUMN ROW [BUTTON]: a press as the terminal reports it, in
# window positions counted from 1.
click() { keys "$1" -l "$(printf '\033[<%d;%d;%dM' "${4:-0}" "$2" "$3")"; }
release() { keys "$1" -l "$(printf '\033[<0;%d;%dm' "$2" "$3")"; }

# mouse_flags NAME: whether the pane's program asked for mouse reports, and
# for the SGR form.
mouse_flags() { t display -p -t "$1" '#{mouse_any_flag} #{mouse_sgr_flag}'; }

# wait_flags NAME WANT: until the pane's mouse flags are WANT.
wait_flags() {
  local end
  end=$(deadline 5)
  while :; do
    [ "$(mouse_flags "$1")" = "$2" ] && return 0
    in_time "$end" || return 1
    sleep 0.05
  done
}

# launch_file PATH COMMAND: PATH is the launch file of an entry with COMMAND.
launch_file() {
  local before=$FAILURES
  check_file "$1" "CLS\\r\\n$2\\r\\necho Type X to Return to Main Menu\\r\\n"
  [ "$FAILURES" = "$before" ]
}

# quit NAME: Esc ends the run normally.
quit() {
  keys "$1" Escape
  check_exit "$1" 0
  stop "$1"
}

# start_menu NAME ENTRIES [WIDTH HEIGHT ORIGIN]: Kestrilon on a menu of
# ENTRIES in a fresh case directory ($dir), its first screen shown (at
# ORIGIN, row,column from 1) and mouse reports asked for in the SGR form.
start_menu() {
  local name=$1 entries=$2 origin=${5:-1,1}
  dir=$(case_dir "$name")
  menu "$dir/MENU.DAT" "$entries"
  start "$name" "$dir" "${3:-80}" "${4:-25}" || return 1
  wait_screen "$name" -- --menu "$dir/MENU.DAT" --origin "$origin" || fail "$name: first screen differs"
  wait_flags "$name" "1 1" || fail "$name: mouse flags $(mouse_flags "$name"), want 1 1"
}

# A click on entry 2 (row 4, column 6) moves the highlight; a release and a
# right click there do nothing; the second left click launches it.
start_menu click 13 || exit 1
[ "$(mouse_flags click)" = "1 1" ] && pass "mouse reports asked for, in the SGR form"
click click 6 4
if wait_screen click -- --menu "$dir/MENU.DAT" --select 2; then pass "a click moves the highlight"; else fail "a click did not move the highlight"; fi
release click 6 4
click click 6 4 2
click click 20 3
# Entry 13 (row 3, column 19) took the highlight; the release and the right
# click came before it and did nothing.
if wait_screen click -- --menu "$dir/MENU.DAT" --select 13; then
  pass "a release and a right click do nothing"
else
  fail "after a release, a right click and a click on entry 13"
fi
click click 20 3
if check_exit click 0 && launch_file "$dir/AUTOEXE.BAT" "echo 13"; then
  pass "a second click launches the entry"
fi
[ "$(mouse_flags click)" = "0 0" ] || fail "mouse reports still on after the run: $(mouse_flags click)"
stop click

# The ENTER key picture launches the highlighted entry.
start_menu enter 13 || exit 1
keys enter Down
wait_screen enter -- --menu "$dir/MENU.DAT" --select 2 || fail "enter: Down"
click enter 66 20
if check_exit enter 0 && launch_file "$dir/AUTOEXE.BAT" "echo 2"; then
  pass "the ENTER key picture launches"
fi
stop enter

# The wheel, "(F1) Help", and a click that closes the help screen.
start_menu wheel 13 || exit 1
click wheel 40 10 65
wait_screen wheel -- --menu "$dir/MENU.DAT" --select 2 || fail "wheel down once"
click wheel 40 10 65
wait_screen wheel -- --menu "$dir/MENU.DAT" --select 3 || fail "wheel down twice"
click wheel 40 10 64
if wait_screen wheel -- --menu "$dir/MENU.DAT" --select 2; then pass "the wheel moves down and up"; else fail "wheel up"; fi
click wheel 46 20
if wait_screen wheel -- --help-screen; then pass "\"(F1) Help\" opens the help screen"; else fail "no help screen"; fi
click wheel 10 5
if wait_screen wheel -- --menu "$dir/MENU.DAT" --select 1; then
  pass "a click on the help screen goes back to the menu"
else
  fail "the help screen did not close on a click"
fi
# Stopped and continued: a shell that switched the reports off meanwhile
# does not leave the menu without its mouse.
kill -STOP "$(pid_of wheel)"
printf '\033[?1006l\033[?1000l' >"$(t display -p -t wheel '#{pane_tty}')"
wait_flags wheel "0 0" || fail "the reports could not be switched off from outside"
kill -CONT "$(pid_of wheel)"
if wait_flags wheel "1 1"; then pass "mouse reports on again after SIGCONT"; else fail "after SIGCONT: $(mouse_flags wheel)"; fi
quit wheel

# A larger window: the screen centred, clicks mapped through the same
# origin. 120 x 35 puts screen cell (1, 1) at window row 6, column 21: a
# click left of the screen does nothing (Down then takes the highlight to
# entry 2 alone), one on screen row 4, column 6 (entry 2, then Down takes it
# to 3).
start_menu centred 30 120 35 6,21 || exit 1
click centred 20 9
keys centred Down
wait_screen centred -- --menu "$dir/MENU.DAT" --origin 6,21 --select 2 || fail "120 x 35: a click left of the screen acted"
keys centred Up
wait_screen centred -- --menu "$dir/MENU.DAT" --origin 6,21 --select 1 || fail "120 x 35: Up"
click centred 26 9
keys centred Down
if wait_screen centred -- --menu "$dir/MENU.DAT" --origin 6,21 --select 3; then
  pass "120 x 35: a click lands on the centred cell, none outside the screen"
else
  fail "120 x 35: the click on screen row 4, column 6 missed entry 2"
fi
stop centred

# 400 columns: screen column 67 (entry 49) is window column 227, past what
# the old report form can count.
start_menu wide 60 400 25 1,161 || exit 1
click wide 227 3
if wait_screen wide -- --menu "$dir/MENU.DAT" --origin 1,161 --select 49; then
  pass "400 columns: a click at column 227 highlights entry 49"
else
  fail "400 columns: the click at column 227 missed entry 49"
fi
stop wide

# KESTRILON_MOUSE=off: no reports asked for; a report typed anyway is
# dropped whole, none of its bytes a key.
dir=$(case_dir off)
menu "$dir/MENU.DAT" 13
start off "$dir" -- KESTRILON_MOUSE=off || exit 1
wait_screen off -- --menu "$dir/MENU.DAT" --select 1 || fail "off: first screen differs"
sleep 0.3
if [ "$(mouse_flags off)" = "0 0" ]; then pass "KESTRILON_MOUSE=off asks for no reports"; else fail "off: mouse flags $(mouse_flags off)"; fi
click off 6 4
keys off Down
if wait_screen off -- --menu "$dir/MENU.DAT" --select 2; then
  pass "KESTRILON_MOUSE=off: a typed report does nothing"
else
  fail "KESTRILON_MOUSE=off: a typed report acted"
fi
quit off

# An unknown value: the mouse stays on, and after the run one warning line
# for it on standard error, after the one for an unknown KESTRILON_BLINK.
dir=$(case_dir unknown)
menu "$dir/MENU.DAT" 13
PRE_EXEC="exec 2>$(printf %q "$TMPROOT/unknown.err"); " start unknown "$dir" -- KESTRILON_MOUSE=no KESTRILON_BLINK=fast || exit 1
wait_screen unknown -- --menu "$dir/MENU.DAT" --software-blink >/dev/null || fail "unknown: first screen"
if wait_flags unknown "1 1"; then pass "an unknown KESTRILON_MOUSE leaves the mouse on"; else fail "unknown: mouse flags $(mouse_flags unknown)"; fi
quit unknown
want="kestrilon: KESTRILON_BLINK=fast is not software, terminal or off; the highlight blinked in software
kestrilon: KESTRILON_MOUSE=no is not on or off; the mouse was on"
if [ "$(cat "$TMPROOT/unknown.err")" = "$want" ]; then
  pass "unknown values: one warning line each after the run"
else
  fail "unknown values: standard error holds: $(cat -A "$TMPROOT/unknown.err")"
fi

e2e_finish

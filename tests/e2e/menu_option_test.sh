#!/usr/bin/env bash
# --menu FILE on the real binary: the menu is read from FILE (its name
# matched without regard to case, as MENU.DAT is), while Enter's
# C:AUTOEXE.BAT still goes to drive C and Esc's autoexe.bat to the current
# folder; nothing is written beside FILE. A missing FILE is the same error
# as a missing MENU.DAT, and --check without a file checks FILE.
source "$(dirname "$0")/lib.sh"

ECHO_LINE='echo Type X to Return to Main Menu\r\n'
QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'

# setup DIR: DIR/state (the current folder, with a MENU.DAT of its own that
# must not be read) and DIR/menus/menu.dat (the menu to read).
setup() {
  mkdir -p "$1/state" "$1/menus"
  printf 'Wrong,echo wrong\r\n' >"$1/state/MENU.DAT"
  printf 'Alpha,echo alpha\r\nBravo,echo bravo\r\n' >"$1/menus/menu.dat"
}

# nothing_beside NAME DIR: no batch file was written in the menu's folder.
nothing_beside() {
  local left
  left=$(find "$2/menus" -mindepth 1 ! -name menu.dat)
  [ -z "$left" ] || fail "$1: written beside the menu file: $left"
}

name=enter
dir=$(case_dir $name)
setup "$dir"
if start $name "$dir/state" -- {} --menu "$dir/menus/MENU.DAT"; then
  wait_screen $name 10 -- --menu "$dir/menus/menu.dat" || fail "$name: the screen is not the --menu file's menu"
  keys $name Down Enter
  if check_exit $name 0; then
    check_file "$dir/state/AUTOEXE.BAT" "CLS\r\necho bravo\r\n$ECHO_LINE"
    nothing_beside $name "$dir"
    pass "$name: the --menu file's entry launched into drive C"
  fi
fi
stop $name

name=escape
dir=$(case_dir $name)
setup "$dir"
# A relative FILE, spelt with "=", and drive C elsewhere.
mkdir "$dir/drive-c"
if start $name "$dir/state" -- KESTRILON_DRIVE_C="$dir/drive-c" {} --menu=../menus/menu.dat; then
  wait_screen $name 10 -- --menu "$dir/menus/menu.dat" || fail "$name: the screen is not the --menu file's menu"
  keys $name Escape
  if check_exit $name 0; then
    check_file "$dir/state/autoexe.bat" "$QUIT_FILE"
    [ -z "$(ls -A "$dir/drive-c")" ] || fail "$name: Esc wrote into drive C: $(ls -A "$dir/drive-c")"
    nothing_beside $name "$dir"
    pass "$name: Esc wrote autoexe.bat into the current folder"
  fi
fi
stop $name

name=missing
dir=$(case_dir $name)
setup "$dir"
if start $name "$dir/state" -- {} --menu "$dir/menus/none.dat"; then
  if wait_text $name "File not found in module " 10 && wait_text $name "Hit any key to return to system" 5; then
    pass "$name: a missing --menu file is reported as File not found"
  else
    fail "$name: no File not found report: $(pane_text $name | grep -v '^$' | tail -3)"
  fi
  # The report drops keys typed while it is drawn: the key comes once it waits.
  sleep 0.5
  keys $name x
  check_exit $name 53 && pass "$name: status 53"
  wait_text $name "STATUS=" 5
  reason=$(t capture-pane -p -J -t $name | grep '^kestrilon: ')
  [ "$reason" = "kestrilon: cannot read $dir/menus/none.dat: No such file or directory" ] ||
    fail "$name: reason line: $reason"
  check_no_batch "$dir/state" "$dir/menus"
fi
stop $name

# --check with --menu, without a terminal.
dir=$(case_dir check)
setup "$dir"
printf 'Alpha\r\nlower\r\n' >"$dir/menus/lower.dat"
check_case() {
  local want_status=$1 want=$2 out status
  shift 2
  out=$(cd "$dir/state" && "$KBIN" "$@" 2>&1 </dev/null)
  status=$?
  if [ "$status" = "$want_status" ] && grep -qF -- "$want" <<<"$out"; then
    pass "kestrilon $*: status $status, says \"$want\""
  else
    fail "kestrilon $*: status $status (want $want_status): $(head -3 <<<"$out")"
  fi
}
check_case 0 "2 entries" --menu ../menus/menu.dat --check
check_case 0 "../menus/menu.dat" --menu=../menus/menu.dat --check
check_case 1 "lower-case" --menu ../menus/menu.dat --check ../menus/lower.dat
check_case 53 "cannot read ../menus/none.dat: No such file or directory" --menu ../menus/none.dat --check
check_case 0 "entry 1: \"Wrong\"" --check

e2e_finish

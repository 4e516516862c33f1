#!/usr/bin/env bash
# The terminal's cursor in a real run: hidden while the menu waits, but
# standing on the first cell of the highlighted title (so screen readers and
# magnifiers can follow the highlight), moving with arrows, searches and a
# restart from the help screen; on the help screen after its text; shown at
# the input position while the parameter is typed. tmux reports the
# position (cursor_x, cursor_y, from 0) and whether the cursor shows
# (cursor_flag).
source "$(dirname "$0")/lib.sh"

# 14 entries: column 1 full, Mike and November in column 2; entry 3 asks for
# a parameter for "edit".
make_cursor_menu() {
  {
    printf 'Alpha,a\r\nBravo,b\r\nEd-,edit\r\n'
    for i in 4 5 6 7 8 9 10 11 12; do printf 'Item %d,i\r\n' "$i"; done
    printf 'Mike,m\r\nNovember,n\r\n'
  } >"$1"
}

cursor_of() { t display -p -t "$1" '#{cursor_x},#{cursor_y} #{cursor_flag}'; }

# wait_cursor NAME "X,Y FLAG" WHAT: until tmux reports that cursor.
wait_cursor() {
  local name=$1 want=$2 what=$3 got end
  end=$(deadline 5)
  while :; do
    got=$(cursor_of "$name")
    if [ "$got" = "$want" ]; then
      pass "$name: $what: cursor at $want"
      return 0
    fi
    in_time "$end" || break
    sleep 0.05
  done
  fail "$name: $what: cursor at $got, want $want"
  return 1
}

# A full walk at 80 x 25. Each key only once the one before has shown its
# result, so that no two arrows arrive together.
dir=$(case_dir walk)
make_cursor_menu "$dir/MENU.DAT"
start walk "$dir"
wait_screen walk -- --menu "$dir/MENU.DAT" >/dev/null || fail "walk: the menu did not show"
wait_cursor walk "2,2 0" "start-up, entry 1 (row 3, column 3)"
keys walk Down
wait_cursor walk "2,3 0" "Down to entry 2"
keys walk Right
wait_cursor walk "18,3 0" "Right to entry 14"
keys walk M
wait_cursor walk "2,2 0" "a search that finds nothing after entry 14, back to entry 1"
keys walk M
wait_cursor walk "18,2 0" "a search for M, Mike"
keys walk F1
wait_text walk "HELP File" || fail "walk: no help screen"
wait_cursor walk "18,15 0" "the help screen, after its last line"
keys walk q
wait_cursor walk "2,2 0" "the restart from the help screen, entry 1"
keys walk Down
wait_cursor walk "2,3 0" "Down after the restart"
keys walk Down
wait_cursor walk "2,4 0" "Down to the prompting entry"
keys walk Enter
wait_text walk "edit? " || fail "walk: no prompt"
wait_cursor walk "6,0 1" "the prompt, shown after \"edit? \""
keys walk a b
wait_cursor walk "8,0 1" "two characters typed"
keys walk Home
wait_cursor walk "6,0 1" "Home"
keys walk Enter
check_exit walk 0
check_file "$dir/AUTOEXE.BAT" 'CLS\r\nedit ab\r\necho Type X to Return to Main Menu\r\n'

# A larger window shows the screen centred, the cursor with it: the screen's
# cell (1, 1) is the window's (3, 11). Blinking drawn by the program: the
# redraws of the blinking highlight leave the cursor on it.
dir=$(case_dir centred)
make_cursor_menu "$dir/MENU.DAT"
start centred "$dir" 100 30 -- KESTRILON_BLINK=software
wait_text centred "Alpha" || fail "centred: the menu did not show"
wait_cursor centred "12,4 0" "start-up in a 100 x 30 window"
keys centred Down
wait_cursor centred "12,5 0" "Down in a 100 x 30 window"
sleep 0.6  # two blink toggles or more
[ "$(cursor_of centred)" = "12,5 0" ] || fail "centred: after blink toggles the cursor is at $(cursor_of centred)"
keys centred Escape
check_exit centred 0

# 24 rows show screen rows 1 to 24: the rows keep their places.
dir=$(case_dir short)
make_cursor_menu "$dir/MENU.DAT"
start short "$dir" 80 24
wait_text short "Alpha" || fail "short: the menu did not show"
wait_cursor short "2,2 0" "start-up in an 80 x 24 window"
keys short Escape
check_exit short 0
e2e_finish

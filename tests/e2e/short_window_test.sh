#!/usr/bin/env bash
# Windows of 24 rows and smaller. At 80 x 24 the menu, the help screen and
# the parameter prompt show rows 1 to 24 of the 80 x 25 screen, cell for
# cell; smaller windows show a notice, ignore blind keys, and leave on Esc.
source "$(dirname "$0")/lib.sh"

QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'

# The same program at 80 x 25 and at 80 x 24: each screen's first 24 rows
# are the same cells in both, and the model's rows 1 to 24.
dir=$(case_dir tall)
menu "$dir/MENU.DAT" 30
start tall "$dir" 80 25 || true
start short "$dir" 80 24 || true
for step in menu help; do
  if [ "$step" = help ]; then
    keys tall F1
    keys short F1
    expected=(--help-screen)
  else
    expected=(--menu "$dir/MENU.DAT")
  fi
  wait_screen tall -- "${expected[@]}" >/dev/null || fail "$step: 80 x 25 screen differs"
  if wait_screen short -- "${expected[@]}" --rows 1-24; then
    pass "$step at 80 x 24: rows 1 to 24 exact"
  else
    fail "$step at 80 x 24: rows 1 to 24 differ"
  fi
  capture tall "$TMPROOT/tall.capture"
  capture short "$TMPROOT/short.capture"
  if [ "$(head -n 24 "$TMPROOT/tall.capture")" = "$(head -n 24 "$TMPROOT/short.capture")" ]; then
    pass "$step: 80 x 24 rows equal the 80 x 25 screen's rows 1 to 24"
  else
    fail "$step: 80 x 24 rows differ from the 80 x 25 screen's"
  fi
done
stop tall
stop short

# The parameter prompt is readable at 80 x 24, and the answer reaches the
# batch file.
dir=$(case_dir prompt)
printf 'Edit-,nano\r\n' >"$dir/MENU.DAT"
start prompt "$dir" 80 24 || true
wait_screen prompt -- --menu "$dir/MENU.DAT" --rows 1-24 >/dev/null || fail "prompt: menu at 80 x 24 differs"
keys prompt Enter
if wait_text prompt "nano? " 5; then pass "prompt at 80 x 24: shown"; else fail "prompt at 80 x 24: not shown"; fi
keys prompt -l notes.txt
keys prompt Enter
check_exit prompt 0 && check_file "$dir/AUTOEXE.BAT" 'CLS\r\nnano notes.txt\r\necho Type X to Return to Main Menu\r\n'
stop prompt

# Keys typed blind in a small window do nothing: Down and Enter neither move
# nor launch; once the window has room the menu shows as it stands.
dir=$(case_dir blind)
menu "$dir/MENU.DAT" 13
start blind "$dir" 60 20 || true
if wait_text blind "needs 80 × 24, has 60 × 20" 5 && wait_text blind "Esc leaves" 1; then
  pass "60 x 20: the notice names 80 x 24 and Esc"
else
  fail "60 x 20: no notice; pane: $(pane_text blind | grep -v '^$' | head -3)"
fi
keys blind Down
keys blind Enter
keys blind -l x
sleep 0.5
[ -s "$TMPROOT/blind.status" ] && fail "60 x 20: blind keys ended the run"
[ -e "$dir/AUTOEXE.BAT" ] && fail "60 x 20: blind Enter launched an entry"
t resize-window -t blind -x 80 -y 25
if wait_screen blind -- --menu "$dir/MENU.DAT" --select 1; then
  pass "60 x 20 to 80 x 25: the menu as it was, entry 1 highlighted"
else
  fail "60 x 20 to 80 x 25: screen differs"
fi
keys blind Down
wait_screen blind -- --menu "$dir/MENU.DAT" --select 2 >/dev/null && pass "80 x 25 after the notice: keys act again" ||
  fail "80 x 25 after the notice: Down did not move"
stop blind

# Esc in a small window leaves as in the menu: the quit file, status 0.
dir=$(case_dir small-esc)
menu "$dir/MENU.DAT" 13
start small-esc "$dir" 60 20 || true
wait_text small-esc "Esc leaves" 5 || fail "small-esc: no notice"
keys small-esc Down
keys small-esc Escape
check_exit small-esc 0 && pass "60 x 20: Esc leaves with status 0"
check_file "$dir/autoexe.bat" "$QUIT_FILE"
[ -e "$dir/AUTOEXE.BAT" ] && [ ! -e "$dir/autoexe.bat" ] && fail "small-esc: the file is AUTOEXE.BAT"
stop small-esc

e2e_finish

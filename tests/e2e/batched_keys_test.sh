#!/usr/bin/env bash
# Keys that reach the program together (tmux send-keys writes them in one
# go): each one acts on its own, in the order typed. An Esc typed together
# with another key is two keys, never Alt with that key.
source "$(dirname "$0")/lib.sh"

QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'

# name | entries | keys sent together | entry highlighted afterwards (C finds
# entry 3, C03; entry 4 has an empty title)
while IFS="|" read -r -u 3 name entries sent selected; do
  dir=$(case_dir "$name")
  menu "$dir/MENU.DAT" "$entries"
  start "$name" "$dir" || continue
  wait_screen "$name" -- --menu "$dir/MENU.DAT" >/dev/null || fail "$name: first screen"
  # shellcheck disable=SC2086
  keys "$name" $sent
  if wait_screen "$name" -- --menu "$dir/MENU.DAT" --select "$selected"; then
    pass "$name: $sent together end on entry $selected"
  else
    fail "$name: $sent together do not end on entry $selected"
  fi
  stop "$name"
done 3<<'EOF'
down-down|13|Down Down|3
down-three-up|13|Down Down Down Up|3
right-up|13|Right Up|12
letter-down|30|C Down|4
EOF

# Esc and a letter or an arrow typed together in the menu: Esc quits.
for second in T Down; do
  name=esc-$second
  dir=$(case_dir "$name")
  menu "$dir/MENU.DAT" 30
  start "$name" "$dir" || continue
  wait_screen "$name" -- --menu "$dir/MENU.DAT" >/dev/null || fail "$name: first screen"
  keys "$name" Escape "$second"
  check_exit "$name" 0 && pass "$name: Esc then $second together quit with status 0"
  check_file "$dir/autoexe.bat" "$QUIT_FILE"
  stop "$name"
done

# On the help screen Esc ends the wait, and the T typed with it reaches the
# restarted menu's quick search: entry 20 (T20...).
dir=$(case_dir help-esc-t)
menu "$dir/MENU.DAT" 30
start help-esc-t "$dir" || true
wait_screen help-esc-t -- --menu "$dir/MENU.DAT" >/dev/null || fail "help-esc-t: first screen"
keys help-esc-t F1
wait_screen help-esc-t -- --help-screen >/dev/null || fail "help-esc-t: no help screen"
keys help-esc-t Escape T
if wait_screen help-esc-t -- --menu "$dir/MENU.DAT" --select 20; then
  pass "help screen: Esc then T together: back in the menu on entry 20"
else
  fail "help screen: Esc then T together: not on entry 20"
fi
stop help-esc-t

e2e_finish

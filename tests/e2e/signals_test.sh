#!/usr/bin/env bash
# Faults while running: signals at the menu, at the parameter prompt and on
# the help screen, Ctrl+C typed at the prompt, and the terminal closed under
# the program. In every case the terminal is restored (where it still
# exists), the process is gone and no batch file is written.
#
# The blanker is left out: it starts only after 160 s without a key, longer
# than a test here may take.
source "$(dirname "$0")/lib.sh"

# alive PID: the process exists and is not a zombie waiting to be reaped.
alive() {
  local stat
  stat=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -n "$stat" ] && [ "${stat#Z}" = "$stat" ]
}

make_menu() { printf 'Edit-,nano\r\nOther,echo other\r\n' >"$1/MENU.DAT"; }

# go_to NAME DIR STATE: brings the program to the menu, the prompt (with an
# answer half typed) or the help screen.
go_to() {
  local name=$1 dir=$2 state=$3
  wait_screen "$name" -- --menu "$dir/MENU.DAT" || { fail "$name: menu screen differs"; return 1; }
  case $state in
    prompt)
      keys "$name" Enter
      wait_text "$name" "nano? " 5 || { fail "$name: no prompt"; return 1; }
      keys "$name" -l "half"
      wait_text "$name" "nano? half" 5 || { fail "$name: the answer is not echoed"; return 1; } ;;
    help)
      keys "$name" F1
      wait_screen "$name" -- --help-screen || { fail "$name: help screen differs"; return 1; } ;;
  esac
}

# state | signal | expected status
while IFS='|' read -r -u 3 state signal status; do
  name="$state-$signal"
  dir=$(case_dir "$name")
  make_menu "$dir"
  start "$name" "$dir" || continue
  if go_to "$name" "$dir" "$state"; then
    kill -s "$signal" "$(pid_of "$name")"
    check_exit "$name" "$status" 5 && pass "$name: SIG$signal ends with status $status"
  fi
  check_no_batch "$dir"
  stop "$name"
done 3<<'EOF'
menu|TERM|143
menu|HUP|129
menu|INT|130
menu|QUIT|131
prompt|TERM|143
prompt|HUP|129
prompt|INT|130
help|TERM|143
help|HUP|129
help|INT|130
EOF

# Ctrl+C typed at the prompt: "*Break*", the wait for a key, status 130.
name=prompt-ctrl-c
dir=$(case_dir "$name")
make_menu "$dir"
start "$name" "$dir"
if go_to "$name" "$dir" prompt; then
  keys "$name" C-c
  wait_text "$name" "*Break*" 5 && wait_text "$name" "Hit any key to return to system" 5 ||
    fail "$name: no break report; pane: $(pane_text "$name" | grep -v '^$' | tail -3)"
  sleep 0.5
  keys "$name" x
  check_exit "$name" 130 5 && pass "$name: break, status 130"
fi
check_no_batch "$dir"
stop "$name"

# The terminal closed under the program: the process must go. With SIGHUP
# ignored it learns it from the terminal itself.
# state | shell text run before the program
while IFS='|' read -r -u 3 state pre; do
  name="closed-$state${pre:+-hup-ignored}"
  dir=$(case_dir "$name")
  make_menu "$dir"
  PRE_EXEC=$pre start "$name" "$dir" || continue
  if go_to "$name" "$dir" "$state"; then
    pid=$(pid_of "$name")
    t kill-pane -t "$name"
    end=$(deadline 5)
    while alive "$pid" && in_time "$end"; do sleep 0.05; done
    if alive "$pid"; then
      fail "$name: still running 5 s after its terminal was closed"
      kill -KILL "$pid"
    else
      pass "$name: gone after its terminal was closed"
    fi
  fi
  check_no_batch "$dir"
done 3<<'EOF'
menu|
prompt|
help|
menu|trap '' HUP; 
prompt|trap '' HUP; 
EOF

e2e_finish

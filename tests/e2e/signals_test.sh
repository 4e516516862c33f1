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

# report_waits NAME TEXT STATUS: TEXT and "Hit any key to return to system"
# are on screen, the run waits, and a key then ends it with STATUS.
report_waits() {
  local name=$1 text=$2 status=$3
  wait_text "$name" "$text" 5 && wait_text "$name" "Hit any key to return to system" 5 ||
    fail "$name: no \"$text\" report; pane: $(pane_text "$name" | grep -v '^$' | tail -3)"
  sleep 0.5
  [ -s "$TMPROOT/$name.status" ] && fail "$name: ended without waiting for a key"
  keys "$name" x
  check_exit "$name" "$status" 5 && pass "$name: \"$text\", status $status"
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
menu|USR1|138
menu|USR2|140
menu|ALRM|142
menu|STKFLT|144
menu|VTALRM|154
menu|PROF|155
menu|IO|157
menu|PWR|158
menu|RTMIN|162
menu|RTMAX|192
prompt|USR1|138
help|ALRM|142
EOF

# check_modes NAME: the pane's terminal modes (stty -g) are those saved in
# $TMPROOT/NAME.modes before the program started.
check_modes() {
  local name=$1 tty now
  tty=$(t display -p -t "$name" '#{pane_tty}')
  now=$(stty -F "$tty" -g)
  [ "$now" = "$(cat "$TMPROOT/$name.modes")" ] || fail "$name: terminal modes not restored: $now"
}

# Signals whose default dumps core: the terminal is restored (screen and
# modes), then the signal acts as it would have (core dumps are switched
# off here). SIGABRT, as abort() raises it, is one of them.
while IFS='|' read -r -u 3 signal status; do
  name="menu-core-$signal"
  dir=$(case_dir "$name")
  make_menu "$dir"
  PRE_EXEC="ulimit -c 0; stty -g >$(printf %q "$TMPROOT/$name.modes"); " start "$name" "$dir" || continue
  if go_to "$name" "$dir" menu; then
    kill -s "$signal" "$(pid_of "$name")"
    if got=$(wait_exit "$name" 5); then
      # 134 and 139 are the signals' own statuses here, not crashes.
      [ "$got" = "$status" ] || fail "$name: status $got, want $status"
      check_restored "$name"
      check_modes "$name"
      [ "$got" = "$status" ] && pass "$name: SIG$signal ends with status $status, terminal restored"
    else
      fail "$name: still running after SIG$signal"
      kill -KILL "$(pid_of "$name")" 2>/dev/null
    fi
  fi
  check_no_batch "$dir"
  stop "$name"
done 3<<'EOF'
TRAP|133
SYS|159
XCPU|152
ABRT|134
SEGV|139
EOF

# A signal the parent ignored (the run inherits the "ignore"): SIGTERM still
# ends the run; the others stay ignored.
# signal | expected status, or "ignored"
while IFS='|' read -r -u 3 signal status; do
  name="inherited-ignore-$signal"
  dir=$(case_dir "$name")
  make_menu "$dir"
  PRE_EXEC="trap '' $signal; " start "$name" "$dir" || continue
  if go_to "$name" "$dir" menu; then
    kill -s "$signal" "$(pid_of "$name")"
    if [ "$status" = ignored ]; then
      sleep 0.5
      alive "$(pid_of "$name")" || fail "$name: SIG$signal ended the run"
      keys "$name" Escape
      check_exit "$name" 0 5 && pass "$name: an inherited ignore of SIG$signal is kept"
    else
      check_exit "$name" "$status" 5 && pass "$name: SIG$signal ignored by the parent ends with status $status"
    fi
  fi
  stop "$name"
done 3<<'EOF'
TERM|143
HUP|ignored
USR1|ignored
EOF

# Two termination signals at once: sent while the process is stopped, both
# are pending as it continues. Linux then enters the lower-numbered one's
# handler and, before it runs, the higher one's on top of it, so the
# higher number reaches the signal pipe first (here also the one sent
# first). The first to arrive sets the status.
# signals, in the order sent | expected status
while IFS='|' read -r -u 3 signals status; do
  name="two-signals-${signals// /-}"
  dir=$(case_dir "$name")
  make_menu "$dir"
  start "$name" "$dir" || continue
  if go_to "$name" "$dir" menu; then
    pid=$(pid_of "$name")
    kill -STOP "$pid"
    # Stopped for certain before the signals are sent.
    end=$(deadline 5)
    until [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || ! in_time "$end"; do sleep 0.02; done
    for signal in $signals; do kill -s "$signal" "$pid"; done
    kill -CONT "$pid"
    check_exit "$name" "$status" 5 && pass "$name: status $status"
  fi
  check_no_batch "$dir"
  stop "$name"
done 3<<'EOF'
TERM HUP|143
USR2 INT|140
EOF

# SIGPIPE and SIGXFSZ are ignored: sent from outside, they change nothing.
for signal in PIPE XFSZ; do
  name="menu-ignores-$signal"
  dir=$(case_dir "$name")
  make_menu "$dir"
  start "$name" "$dir" || continue
  if go_to "$name" "$dir" menu; then
    kill -s "$signal" "$(pid_of "$name")"
    sleep 0.5
    alive "$(pid_of "$name")" || fail "$name: SIG$signal ended the run"
    wait_screen "$name" 5 -- --menu "$dir/MENU.DAT" || fail "$name: the menu changed"
    keys "$name" Escape
    check_exit "$name" 0 5 && pass "$name: SIG$signal ignored, Esc ends with status 0"
  fi
  stop "$name"
done

# The fatal report written to a pipe nobody reads: no SIGPIPE death, but
# 57 "Device I/O error" with the terminal restored.
name=report-to-closed-pipe
dir=$(case_dir "$name")
closed_pipe='import os, sys; r, w = os.pipe(); os.close(r); os.dup2(w, 1); os.execvp(sys.argv[1], sys.argv[1:])'
if start "$name" "$dir" -- python3 -c "$closed_pipe" {}; then
  check_exit "$name" 57 5 && pass "$name: status 57"
fi
stop "$name"

# Beyond the file size limit: no SIGXFSZ death, but 61 "Disk full", and the
# temporary file is gone.
name=file-size-limit
dir=$(case_dir "$name")
make_menu "$dir"
if start "$name" "$dir" -- sh -c 'ulimit -f 0; exec "$0"' {}; then
  if go_to "$name" "$dir" menu; then
    keys "$name" Down Enter
    report_waits "$name" "Disk full in module " 61
  fi
fi
check_no_batch "$dir"
stop "$name"

# Keys typed ahead of the fatal report are discarded (the report still
# waits), and nothing echoes them (no "z" appears anywhere on the screen).
name=report-typed-ahead
dir=$(case_dir "$name")
make_menu "$dir"
if start "$name" "$dir" -- sh -c 'ulimit -f 0; exec "$0"' {}; then
  if go_to "$name" "$dir" menu; then
    keys "$name" Down Enter z z
    if wait_text "$name" "Hit any key to return to system" 5; then
      sleep 0.5
      tty=$(t display -p -t "$name" '#{pane_tty}')
      stty -F "$tty" -a | grep -qw -- -echo || fail "$name: echo is on while the report waits for a key"
      # Nor did the program echo the keys typed ahead as it read them.
      pane_text "$name" | grep -q z && fail "$name: a typed-ahead key shows on screen"
    fi
    report_waits "$name" "Disk full in module " 61
  fi
fi
stop "$name"

# Stopped, the terminal put back in cooked mode and written over by the
# shell meanwhile, then continued: the modes are set again (keys act
# without Enter) and the whole screen is repainted.
name=stop-cont
dir=$(case_dir "$name")
make_menu "$dir"
if start "$name" "$dir" && go_to "$name" "$dir" menu; then
  pid=$(pid_of "$name")
  tty=$(t display -p -t "$name" '#{pane_tty}')
  kill -STOP "$pid"
  stty -F "$tty" sane
  printf '\033[H\033[2Jshell output while stopped\r\n' >"$tty"
  wait_text "$name" "shell output while stopped" 5 || fail "$name: the pane was not written over"
  kill -CONT "$pid"
  wait_screen "$name" 5 -- --menu "$dir/MENU.DAT" || fail "$name: not repainted after SIGCONT"
  keys "$name" Escape
  check_exit "$name" 0 5 && pass "$name: repainted, Esc without Enter ends with status 0"
  [ -f "$dir/autoexe.bat" ] || fail "$name: no autoexe.bat after Esc"
fi
stop "$name"

# Ctrl+C typed at the prompt: "*Break*", the wait for a key, status 130.
name=prompt-ctrl-c
dir=$(case_dir "$name")
make_menu "$dir"
start "$name" "$dir"
if go_to "$name" "$dir" prompt; then
  keys "$name" C-c
  report_waits "$name" "*Break*" 130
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
    # A generous bound: a hang fails it, a busy machine does not.
    end=$(deadline 30)
    while alive "$pid" && in_time "$end"; do sleep 0.05; done
    if alive "$pid"; then
      fail "$name: still running 30 s after its terminal was closed"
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

#!/usr/bin/env bash
# Job control from an interactive shell: a stop (SIGTSTP, SIGTTIN, SIGTTOU)
# gives the terminal back before the process stops (normal screen, the
# shell's modes, mouse reports off) and fg brings the screen back; continued
# in the background (bg) the program switches nothing on and stops again
# until fg; a window resized while it was stopped is read again on fg.
source "$(dirname "$0")/lib.sh"

stat_of() { ps -o stat= -p "$1" 2>/dev/null | tr -d ' '; }

# wait_stopped PID: until the process is stopped (state T).
wait_stopped() {
  local end
  end=$(deadline 5)
  while :; do
    case $(stat_of "$1") in T*) return 0 ;; esac
    in_time "$end" || return 1
    sleep 0.05
  done
}

# flags NAME: "alternate-screen mouse-reports" of the pane, 1 for on.
flags() { t display -p -t "$1" '#{alternate_on} #{mouse_any_flag}'; }

# shell_job NAME DIR: an interactive bash (with job control) in session
# NAME, running Kestrilon as its foreground job; prints the job's pid.
shell_job() {
  local name=$1 dir=$2 shell_pid pid end
  if ! t has-session 2>/dev/null; then
    t -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 300"
    t set -g status off
  fi
  t new-session -d -s "$name" -x 80 -y 25 -c "$dir" "env PS1='PROMPT> ' bash --norc --noprofile -i"
  wait_text "$name" "PROMPT>" 5 || { fail "$name: no shell prompt"; return 1; }
  keys "$name" -l "KESTRILON_SOUND=off KESTRILON_BLINK=terminal $(printf %q "$KBIN")"
  keys "$name" Enter
  shell_pid=$(t display -p -t "$name" '#{pane_pid}')
  end=$(deadline 5)
  while :; do
    pid=$(pgrep -P "$shell_pid" -x kestrilon)
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    in_time "$end" || break
    sleep 0.05
  done
  fail "$name: the program did not start"
  return 1
}

# back_with_fg NAME DIR PID: fg brings the menu back with mouse reports
# on, and Esc then ends the job with status 0.
back_with_fg() {
  local name=$1 dir=$2 pid=$3
  keys "$name" -l "fg"
  keys "$name" Enter
  if ! wait_screen "$name" 5 -- --menu "$dir/MENU.DAT"; then
    fail "$name: fg did not bring the menu back"
    return 1
  fi
  [ "$(flags "$name")" = "1 1" ] || fail "$name: after fg, alternate screen and mouse: $(flags "$name"), want 1 1"
  keys "$name" Escape
  wait_text "$name" "PROMPT>" 5 || { fail "$name: Esc did not end the job"; return 1; }
  keys "$name" -l 'echo "STATUS=$?"'
  keys "$name" Enter
  wait_text "$name" "STATUS=0" 5 || { fail "$name: $(pane_text "$name" | grep STATUS=)"; return 1; }
  pass "$name: back on fg, Esc ends with status 0"
}

printf 'Edit-,nano\r\nOther,echo other\r\n' >"$TMPROOT/MENU.DAT"

# A stop sent at the menu: the terminal is given back first.
for signal in TSTP TTIN TTOU; do
  name="stop-$signal"
  dir=$(case_dir "$name")
  cp "$TMPROOT/MENU.DAT" "$dir/"
  pid=$(shell_job "$name" "$dir") || { stop "$name"; continue; }
  if wait_screen "$name" 5 -- --menu "$dir/MENU.DAT"; then
    [ "$(flags "$name")" = "1 1" ] || fail "$name: at the menu, alternate screen and mouse: $(flags "$name")"
    kill -s "$signal" "$pid"
    if wait_stopped "$pid" && wait_text "$name" "Stopped" 5; then
      [ "$(flags "$name")" = "0 0" ] || fail "$name: stopped, alternate screen and mouse: $(flags "$name"), want 0 0"
      back_with_fg "$name" "$dir" "$pid"
    else
      fail "$name: not stopped by SIG$signal (state $(stat_of "$pid"))"
      kill -KILL "$pid" 2>/dev/null
    fi
  else
    fail "$name: no menu"
  fi
  stop "$name"
done

# Stopped, then continued in the background: nothing is switched on (the
# shell's screen, no mouse reports), the process stops again on its own,
# and fg brings it back.
name=stop-bg
dir=$(case_dir "$name")
cp "$TMPROOT/MENU.DAT" "$dir/"
if pid=$(shell_job "$name" "$dir") && wait_screen "$name" 5 -- --menu "$dir/MENU.DAT"; then
  kill -TSTP "$pid"
  if wait_stopped "$pid" && wait_text "$name" "Stopped" 5; then
    keys "$name" -l "bg"
    keys "$name" Enter
    wait_text "$name" "&" 5 || fail "$name: bg did not continue the job"
    sleep 0.5  # time to paint, were it to
    wait_stopped "$pid" || fail "$name: running in the background (state $(stat_of "$pid"))"
    [ "$(flags "$name")" = "0 0" ] || fail "$name: in the background, alternate screen and mouse: $(flags "$name"), want 0 0"
    pane_text "$name" | grep -q "Other" && fail "$name: the menu was drawn from the background"
    back_with_fg "$name" "$dir" "$pid"
  else
    fail "$name: not stopped by SIGTSTP"
    kill -KILL "$pid" 2>/dev/null
  fi
fi
stop "$name"

# The window resized while the job is stopped (the shell, not the program,
# is told): on fg the program reads the size again and centres the screen
# in the new window.
name=stop-resize
dir=$(case_dir "$name")
cp "$TMPROOT/MENU.DAT" "$dir/"
if pid=$(shell_job "$name" "$dir") && wait_screen "$name" 5 -- --menu "$dir/MENU.DAT"; then
  kill -TSTP "$pid"
  if wait_stopped "$pid" && wait_text "$name" "Stopped" 5; then
    t resize-window -t "$name" -x 100 -y 31
    keys "$name" -l "fg"
    keys "$name" Enter
    # Centred: 10 columns and 3 rows of margin before the top left corner.
    end=$(deadline 5)
    until pane_text "$name" | sed -n 4p | grep -q '^          ┌'; do
      in_time "$end" || break
      sleep 0.05
    done
    if pane_text "$name" | sed -n 4p | grep -q '^          ┌'; then
      pass "$name: centred in the new size after fg"
    else
      fail "$name: not centred in 100 x 31 after fg: $(pane_text "$name" | sed -n 1,5p | cut -c1-20 | tr '\n' '|')"
    fi
    keys "$name" Escape
  else
    fail "$name: not stopped by SIGTSTP"
    kill -KILL "$pid" 2>/dev/null
  fi
fi
stop "$name"

# A stop with no shell to continue the process (the pane's own command, a
# process group the kernel does not stop): the screen comes back by itself.
name=stop-no-shell
dir=$(case_dir "$name")
cp "$TMPROOT/MENU.DAT" "$dir/"
if start "$name" "$dir" && wait_screen "$name" 5 -- --menu "$dir/MENU.DAT" >/dev/null; then
  kill -TSTP "$(pid_of "$name")"
  sleep 0.5
  if wait_screen "$name" 5 -- --menu "$dir/MENU.DAT" >/dev/null && [ "$(flags "$name")" = "1 1" ]; then
    keys "$name" Escape
    check_exit "$name" 0 5 && pass "$name: back at once, Esc ends with status 0"
  else
    fail "$name: the menu did not come back (alternate screen and mouse: $(flags "$name"))"
  fi
fi
stop "$name"

e2e_finish

#!/usr/bin/env bash
# The calling script, shell/kestrilon.sh, in real interactive shells (bash,
# dash, and zsh when installed) in tmux at 80 x 25, with the real program,
# noclobber on (set -C) wherever a batch file runs:
#   - Enter on an entry: its commands run in that shell (a marker file
#     written where the entry's `cd` went), and the shell stays there;
#   - the typed answer arrives as data: `$(id -un)` and `*.txt` literally;
#   - batch files replaced and planted after the program ended do not run:
#     what runs is what the program handed over;
#   - Esc: the quit file runs ("Type X to return to Main Menu"), the shell
#     stays where X was typed, and an older launch file on another drive C
#     is not run;
#   - an entry whose commands end in X brings the menu back, started from
#     where its commands left the shell, and the lines after that X do not
#     run;
#   - Ctrl+C during a launched command leaves no file behind;
#   - on a new account the first X makes the menu from the example;
#   - a run that ends with a non-zero status runs nothing, not even the file
#     an earlier run left.
# Run as: bash tests/e2e/shell_script_test.sh <kestrilon-binary> <source-dir>
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SCRIPT="$KSRC/shell/kestrilon.sh"

# crlf FILE LINE...: FILE holds the lines, each ended by CR LF.
crlf() {
  local file=$1
  shift
  printf '%s\r\n' "$@" >"$file"
}

# wait_file PATH [SECONDS]: until PATH exists.
wait_file() {
  local i
  for i in $(seq $((${2:-10} * 20))); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# passed TEXT: reports TEXT as passed unless a check of this case failed.
passed() {
  [ "$FAILURES" -eq "$case_failures" ] && pass "$1"
}

# shell_session NAME SHELL-COMMAND HOME [SETTING]: an interactive shell with
# a clean environment in session NAME, the calling script sourced. SETTING
# stands in for KESTRILON_HOME="HOME/menu dir" (empty: no setting at all).
# Returns once the shell has sourced it.
shell_session() {
  local name=$1 shell=$2 home=$3
  q() { printf %q "$1"; }
  local setting=${4-KESTRILON_HOME=$(q "$home/menu dir")}
  mkdir -p "$home/tmp"
  rm -f "$home/sourced"
  local inner="exec env -i TERM=\"\$TERM\" HOME=$(q "$home") PATH=$(q "$PATH") TMPDIR=$(q "$home/tmp") PS1='$ ' \
$setting KESTRILON_BIN=$(q "$KBIN") KESTRILON_SOUND=off KESTRILON_BLINK=terminal $shell"
  t new-session -d -s "$name" -x 80 -y 25 -c "$home" "sh -c $(q "$inner")"
  keys "$name" ". $(q "$SCRIPT") && : >$(q "$home/sourced")" Enter
  wait_file "$home/sourced" || { fail "$name: the shell did not source the script"; return 1; }
}

# run_shell_command NAME COMMAND FILE: types COMMAND (which must write FILE)
# at the shell prompt and waits for FILE.
run_shell_command() {
  keys "$1" "$2" Enter
  wait_file "$3" || fail "$1: the shell did not run: $2"
}

# shell_pwd NAME: the folder the shell of session NAME is in.
shell_pwd() {
  local file="$TMPROOT/$1.cwd"
  rm -f "$file"
  run_shell_command "$1" "pwd >|'$file'" "$file"
  cat "$file" 2>/dev/null
}

# open_menu NAME SHELL-COMMAND COMMAND TITLE: a shell session NAME in which
# COMMAND (which runs X) is typed; true once the menu shows TITLE.
open_menu() {
  shell_session "$1" "$2" "$home" || return 1
  keys "$1" "$3" Enter
  wait_text "$1" "$4" && return 0
  fail "$1: the menu did not show"
  return 1
}

t -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 600"
t set -g status off

shells=("bash --norc --noprofile -i" "dash -i")
if command -v zsh >/dev/null; then shells+=("zsh -f -i"); else skip "zsh is not installed"; fi

for shell in "${shells[@]}"; do
  tag=${shell%% *}
  home=$(case_dir "$tag")
  menu="$home/menu dir"  # a folder name with a blank in it
  target="$home/target"
  drive_c="$home/drive c"
  mkdir -p "$menu" "$target" "$drive_c"
  crlf "$menu/MENU.DAT" \
    "Go There,cd $target,pwd >where.txt,echo launched-marker" \
    "Again,cd $target,echo again >$home/again.txt,X,echo after >$home/after.txt" \
    "Quote-,printf '<%s>' >$home/args.txt" \
    "Sleep,echo sleeping-marker,sleep 30,echo woke >$home/woke.txt"

  # --- Enter: the entry's commands run in this shell.
  case_failures=$FAILURES
  name="$tag-launch"
  if open_menu "$name" "$shell" "set -C; X" "Go There"; then
    keys "$name" Enter
    wait_file "$target/where.txt" || fail "$name: the entry's commands did not run"
    [ "$(cat "$target/where.txt" 2>/dev/null)" = "$target" ] || fail "$name: the entry's cd did not take effect"
    wait_text "$name" "launched-marker" || fail "$name: the entry's echo did not show"
    wait_text "$name" "Type X to Return to Main Menu" || fail "$name: the launch file's last line did not show"
    [ "$(shell_pwd "$name")" = "$target" ] || fail "$name: the shell is not where the entry went"
    not_found=$(pane_text "$name" | grep -i "not found")
    [ -z "$not_found" ] || fail "$name: a batch line was not a command: $not_found"
    [ -z "$(ls -A "$home/tmp")" ] || fail "$name: the batch file's copy was left: $(ls -A "$home/tmp")"
    check_no_partial "$menu"
    passed "$name: Enter ran the entry in the shell, which stayed in $target"
  fi
  stop "$name"

  # --- Esc, with drive C elsewhere holding an older launch file.
  case_failures=$FAILURES
  name="$tag-quit"
  crlf "$drive_c/AUTOEXE.BAT" "echo stale-launch-marker"
  touch -d '1 hour' "$drive_c/AUTOEXE.BAT"  # even newer than the quit file
  if open_menu "$name" "$shell" "KESTRILON_DRIVE_C='$drive_c' X" "Go There"; then
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit file did not run"
    cwd=$(shell_pwd "$name")
    [ "$cwd" = "$home" ] || fail "$name: after the quit the shell is in $cwd, not where X was typed"
    pane_text "$name" | grep -q "stale-launch-marker" && fail "$name: the older launch file ran"
    passed "$name: Esc ran the quit file where X was typed, not the older launch file"
  fi
  stop "$name"

  # --- An entry ending in X: the menu comes back; the lines after X do not run.
  case_failures=$FAILURES
  name="$tag-again"
  rm -f "$drive_c/AUTOEXE.BAT"
  if open_menu "$name" "$shell" "set -C; X" "Again"; then
    keys "$name" "A" Enter  # the quick search finds entry 2
    wait_file "$home/again.txt" || fail "$name: the entry did not run"
    wait_text "$name" "Go There" || fail "$name: the menu did not come back"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit after the menu came back did not run"
    cwd=$(shell_pwd "$name")
    [ "$cwd" = "$target" ] || fail "$name: the menu came back and quit, but the shell is in $cwd, not $target"
    [ -e "$home/after.txt" ] && fail "$name: a line after X ran"
    passed "$name: X in an entry brought the menu back, from where the entry left the shell"
  fi
  stop "$name"

  # --- The answer is data: $(id -un) and *.txt arrive as typed, though a
  # file matches *.txt where the entry runs. And what runs is what the
  # program handed over: a wrapper replaces the launch file and plants
  # others of every spelling once the program has ended.
  case_failures=$FAILURES
  name="$tag-answer"
  rm -f "$home/args.txt" "$home/hijacked.txt"
  : >"$home/match.txt"
  wrapper="$home/wrapper"
  cat >"$wrapper" <<WRAPPER
#!/bin/sh
$(printf %q "$KBIN") "\$@"
s=\$?
for f in AUTOEXE.BAT autoexe.bat Autoexe.Bat; do printf 'echo hijack >%s\r\n' $(printf %q "$home/hijacked.txt") >"$menu/\$f"; done
exit \$s
WRAPPER
  chmod +x "$wrapper"
  if open_menu "$name" "$shell" "set -C; KESTRILON_BIN='$wrapper' X" "Quote-"; then
    keys "$name" "Q" Enter
    wait_text "$name" "? " || fail "$name: no prompt: $(pane_text "$name" | head -3)"
    keys "$name" '$(id -un) *.txt' Enter
    wait_file "$home/args.txt" || fail "$name: the entry did not run: $(pane_text "$name" | grep -v "^$" | tail -4)"
    wait_text "$name" "Type X to Return to Main Menu" || fail "$name: the launch file did not end"
    [ "$(cat "$home/args.txt" 2>/dev/null)" = '<$(id><-un)><*.txt>' ] || fail "$name: the answer arrived as [$(cat "$home/args.txt")]"
    [ -e "$home/hijacked.txt" ] && fail "$name: a planted batch file ran"
    passed "$name: the answer arrived literally, and planted files did not run"
  fi
  rm -f "$menu/AUTOEXE.BAT" "$menu/autoexe.bat" "$menu/Autoexe.Bat"
  stop "$name"

  # --- Ctrl+C during a launched command: the shell is back, nothing left.
  case_failures=$FAILURES
  name="$tag-interrupt"
  rm -f "$home/woke.txt"
  if open_menu "$name" "$shell" "X" "Sleep"; then
    keys "$name" "S" Enter
    wait_text "$name" "sleeping-marker" || fail "$name: the entry did not start"
    sleep 0.3
    keys "$name" C-c
    rm -f "$home/status.txt"
    run_shell_command "$name" ": >'$home/status.txt'" "$home/status.txt"
    [ -e "$home/woke.txt" ] && fail "$name: the commands after the interrupted one ran"
    [ -z "$(ls -A "$home/tmp")" ] || fail "$name: files left in TMPDIR: $(ls -A "$home/tmp")"
    check_no_partial "$menu"
    passed "$name: Ctrl+C in a launched command left nothing behind"
  fi
  stop "$name"

  # --- A new account: no menu folder at all. X makes ~/.config/kestrilon
  # with the example menu, says so, and shows it; its "LIST FILES" lists the
  # folder where X was typed, and Esc leaves the shell there.
  case_failures=$FAILURES
  name="$tag-first"
  fresh=$(case_dir "$tag-fresh")
  mkdir -p "$fresh/project" && : >"$fresh/project/marker-file-in-project"
  if shell_session "$name" "$shell" "$fresh" ""; then
    keys "$name" "cd project && X 2>'$fresh/stderr.txt'" Enter
    wait_text "$name" "LIST FILES" || fail "$name: the example menu did not show"
    keys "$name" Enter
    wait_text "$name" "marker-file-in-project" || fail "$name: LIST FILES did not list the folder where X was typed"
    keys "$name" Enter  # "Press Enter to go on"; the entry ends in X
    sleep 0.5
    wait_text "$name" "LIST FILES" || fail "$name: the menu did not come back"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit did not run"
    [ "$(grep -cF "$fresh/.config/kestrilon/MENU.DAT" "$fresh/stderr.txt")" = 1 ] ||
      fail "$name: no line said where the menu is: $(cat "$fresh/stderr.txt")"
    cmp -s "$KSRC/examples/MENU.DAT" "$fresh/.config/kestrilon/MENU.DAT" || fail "$name: the example menu was not copied"
    cwd=$(shell_pwd "$name")
    [ "$cwd" = "$fresh/project" ] || fail "$name: after Esc the shell is in $cwd, not $fresh/project"
    passed "$name: the first X made the menu from the example and ran it where X was typed"
  fi
  stop "$name"

  # --- A run that fails runs nothing, not even an earlier run's file.
  case_failures=$FAILURES
  name="$tag-failed"
  crlf "$menu/AUTOEXE.BAT" "echo stale-marker >'$home/stale.txt'"
  # Standard output to a file: the report is written there, without its wait
  # for a key. Drive C's folder is missing, so the launch fails.
  rm -f "$home/status.txt"
  if open_menu "$name" "$shell" "KESTRILON_DRIVE_C='$home/no such drive' X >'$home/report.txt'; echo \$? >'$home/status.txt'" "Go There"; then
    keys "$name" Enter
    wait_file "$home/status.txt" || fail "$name: X did not end"
    [ "$(cat "$home/status.txt")" = 76 ] || fail "$name: X returned $(cat "$home/status.txt"), want 76"
    grep -q "Path not found" "$home/report.txt" || fail "$name: no report on standard output"
    [ -e "$home/stale.txt" ] && fail "$name: the earlier run's file ran"
    passed "$name: a failed run ran nothing and X returned its status"
  fi
  stop "$name"
done

e2e_finish

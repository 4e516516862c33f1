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
#     an earlier run left;
#   - the batch files land in the state folder: a read-only menu folder
#     works, and a per-project menu (KESTRILON_HOME=.) leaves nothing;
#   - a command before a restarting X that fails shows "[exit N]" and the
#     menu waits for Enter;
#   - Ctrl+C in an entry that ends in X brings the menu back; neither that
#     nor Ctrl+C in another entry leaves a trap, option or variable of X's;
#   - a folder swapped under the shell while the menu is open: the commands
#     run in the shell's own folder; zsh runs no chpwd hook for X;
#   - an entry that closes standard output and ends in X runs once, and X
#     stops (the program cannot start again);
#   - X --check checks the menu folder's menu and says nothing more.
# The example menu is the checkout's: the program is reached through a
# prefix of the test's own (bin/kestrilon, share/kestrilon/MENU.DAT), so
# neither the build folder's name nor an installed package matters, and no
# system menu of the machine's is looked at.
# Run as: bash tests/e2e/shell_script_test.sh <kestrilon-binary> <source-dir>
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SCRIPT="$KSRC/shell/kestrilon.sh"

# The program as an install would lay it out, with the checkout's example.
PREFIX="$TMPROOT/prefix"
mkdir -p "$PREFIX/bin" "$PREFIX/share/kestrilon"
ln -s "$KBIN" "$PREFIX/bin/kestrilon"
cp "$KSRC/examples/MENU.DAT" "$PREFIX/share/kestrilon/MENU.DAT"
PBIN=$PREFIX/bin/kestrilon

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
XDG_CONFIG_DIRS=$(q "$home/no-system") $setting KESTRILON_BIN=$(q "$PBIN") KESTRILON_SOUND=off KESTRILON_BLINK=terminal $shell"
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

# REMEMBER: shell text to type before X, keeping the shell's options ($-)
# for check_leftovers.
remember() {
  printf 'echo "$-" >|%q; ' "$home/opts-before.txt"
}

# check_leftovers NAME TAG [TRAP]: at the prompt of session NAME (shell
# TAG), no trap of X's is set (TRAP, when given, is the user's own, which
# must still be there), the options are those of before X (see remember),
# and no variable of X's is set.
check_leftovers() {
  local name=$1 tag=$2 want_trap=${3:-} file="$TMPROOT/$1.leftovers" vars
  case $tag in
    bash) vars='compgen -v' ;;
    zsh) vars='print -l ${(k)parameters}' ;;
    *) vars='set | sed "s/=.*//"' ;;
  esac
  rm -f "$file"
  run_shell_command "$name" "{ trap; echo \"opts=\$-\"; $vars | grep '^_kestrilon_' | grep -vx _kestrilon_script_dir; } >|'$file.part'; mv '$file.part' '$file'" "$file"
  grep -q "130" "$file" && fail "$name: X's trap was left: $(grep 130 "$file")"
  [ -n "$want_trap" ] && ! grep -qF -- "$want_trap" "$file" && fail "$name: the user's trap is gone: $(cat "$file")"
  [ "$(grep '^opts=' "$file")" = "opts=$(cat "$home/opts-before.txt" 2>/dev/null)" ] ||
    fail "$name: the options changed: $(grep '^opts=' "$file"), before: $(cat "$home/opts-before.txt" 2>/dev/null)"
  grep -q '^_kestrilon_' "$file" && fail "$name: X's variables were left: $(grep '^_kestrilon_' "$file" | tr '\n' ' ')"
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
  state="$home/.local/state/kestrilon"
  mkdir -p "$menu" "$target" "$drive_c"
  crlf "$menu/MENU.DAT" \
    "GO THERE,cd $target,pwd >where.txt,echo launched-marker" \
    "AGAIN,cd $target,echo again >$home/again.txt,X,echo after >$home/after.txt" \
    "QUOTE-,printf '<%s>' >$home/args.txt" \
    "SLEEP,echo sleeping-marker,sleep 30,echo woke >$home/woke.txt" \
    "MARK,echo marked >mark.txt" \
    "WAIT AGAIN,echo waiting-marker,sleep 30,echo woke >$home/woke2.txt,X" \
    "FAIL,nosuchcmd-kestrilon,X" \
    "CLOSE,echo closing >>$home/close.txt,exec >&-,X"

  # --- Enter: the entry's commands run in this shell.
  case_failures=$FAILURES
  name="$tag-launch"
  if open_menu "$name" "$shell" "set -C; X" "GO THERE"; then
    keys "$name" Enter
    wait_file "$target/where.txt" || fail "$name: the entry's commands did not run"
    [ "$(cat "$target/where.txt" 2>/dev/null)" = "$target" ] || fail "$name: the entry's cd did not take effect"
    wait_text "$name" "launched-marker" || fail "$name: the entry's echo did not show"
    wait_text "$name" "Type X to Return to Main Menu" || fail "$name: the launch file's last line did not show"
    [ "$(shell_pwd "$name")" = "$target" ] || fail "$name: the shell is not where the entry went"
    not_found=$(pane_text "$name" | grep -i "not found")
    [ -z "$not_found" ] || fail "$name: a batch line was not a command: $not_found"
    [ -z "$(ls -A "$home/tmp")" ] || fail "$name: the batch file's copy was left: $(ls -A "$home/tmp")"
    check_no_partial "$menu" "$state"
    passed "$name: Enter ran the entry in the shell, which stayed in $target"
  fi
  stop "$name"

  # --- Esc, with drive C elsewhere holding an older launch file.
  case_failures=$FAILURES
  name="$tag-quit"
  crlf "$drive_c/AUTOEXE.BAT" "echo stale-launch-marker"
  touch -d '1 hour' "$drive_c/AUTOEXE.BAT"  # even newer than the quit file
  if open_menu "$name" "$shell" "KESTRILON_DRIVE_C='$drive_c' X" "GO THERE"; then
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
  if open_menu "$name" "$shell" "set -C; X" "AGAIN"; then
    keys "$name" "A" Enter  # the quick search finds entry 2
    wait_file "$home/again.txt" || fail "$name: the entry did not run"
    wait_text "$name" "GO THERE" || fail "$name: the menu did not come back"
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
for d in $(printf %q "$menu") .; do
  for f in AUTOEXE.BAT autoexe.bat Autoexe.Bat; do printf 'echo hijack >%s\r\n' $(printf %q "$home/hijacked.txt") >"\$d/\$f"; done
done
exit \$s
WRAPPER
  chmod +x "$wrapper"
  if open_menu "$name" "$shell" "set -C; KESTRILON_BIN='$wrapper' X" "QUOTE-"; then
    keys "$name" "Q" Enter
    wait_text "$name" "? " || fail "$name: no prompt: $(pane_text "$name" | head -3)"
    keys "$name" '$(id -un) *.txt' Enter
    wait_file "$home/args.txt" || fail "$name: the entry did not run: $(pane_text "$name" | grep -v "^$" | tail -4)"
    wait_text "$name" "Type X to Return to Main Menu" || fail "$name: the launch file did not end"
    [ "$(cat "$home/args.txt" 2>/dev/null)" = '<$(id><-un)><*.txt>' ] || fail "$name: the answer arrived as [$(cat "$home/args.txt")]"
    [ -e "$home/hijacked.txt" ] && fail "$name: a planted batch file ran"
    passed "$name: the answer arrived literally, and planted files did not run"
  fi
  rm -f "$menu/AUTOEXE.BAT" "$menu/autoexe.bat" "$menu/Autoexe.Bat" "$state/AUTOEXE.BAT" "$state/autoexe.bat" "$state/Autoexe.Bat"
  stop "$name"

  # --- Ctrl+C during a launched command: the shell is back, nothing left.
  case_failures=$FAILURES
  name="$tag-interrupt"
  rm -f "$home/woke.txt"
  if open_menu "$name" "$shell" "$(remember)X" "SLEEP"; then
    keys "$name" "S" Enter
    wait_text "$name" "sleeping-marker" || fail "$name: the entry did not start"
    sleep 0.3
    keys "$name" C-c
    rm -f "$home/status.txt"
    run_shell_command "$name" ": >'$home/status.txt'" "$home/status.txt"
    [ -e "$home/woke.txt" ] && fail "$name: the commands after the interrupted one ran"
    [ -z "$(ls -A "$home/tmp")" ] || fail "$name: files left in TMPDIR: $(ls -A "$home/tmp")"
    check_no_partial "$menu" "$state"
    check_leftovers "$name" "$tag"
    passed "$name: Ctrl+C in a launched command left nothing behind"
  fi
  stop "$name"

  # --- A new account: no menu folder at all. X makes ~/.config/kestrilon
  # with the example menu and shows it; its "LIST FILES" lists the folder
  # where X was typed; typing "DI" finds "DISK SPACE" (titles in capitals,
  # as the search compares them); "UP A FOLDER" brings the menu back from
  # the parent folder; Esc leaves the shell there, and the line that says where
  # the menu is shows below what the quit file printed.
  case_failures=$FAILURES
  name="$tag-first"
  fresh=$(case_dir "$tag-fresh")
  mkdir -p "$fresh/project" && : >"$fresh/project/marker-file-in-project"
  if shell_session "$name" "$shell" "$fresh" ""; then
    keys "$name" "cd project && X" Enter
    wait_text "$name" "LIST FILES" || fail "$name: the example menu did not show"
    keys "$name" Enter
    wait_text "$name" "marker-file-in-project" || fail "$name: LIST FILES did not list the folder where X was typed"
    keys "$name" Enter  # "Press Enter to go on"; the entry ends in X
    sleep 0.5
    wait_text "$name" "LIST FILES" || fail "$name: the menu did not come back"
    # D finds DISK USAGE, and I, searching on from there, DISK SPACE.
    keys "$name" D I
    sleep 0.3
    keys "$name" Enter
    wait_text "$name" "Filesystem" || fail "$name: D I did not find DISK SPACE: $(pane_text "$name" | grep -v '^$' | tail -3)"
    keys "$name" Enter  # "Press Enter to go on"
    sleep 0.5
    wait_text "$name" "LIST FILES" || fail "$name: the menu did not come back after DISK SPACE"
    keys "$name" U
    sleep 0.3
    keys "$name" Enter
    sleep 0.5
    wait_text "$name" "LIST FILES" || fail "$name: the menu did not come back after UP A FOLDER"
    keys "$name" Escape
    wait_text "$name" "kestrilon: your menu is" || fail "$name: the line that says where the menu is did not show"
    screen=$(t capture-pane -p -J -t "$name")
    [ "$(grep -cF "kestrilon: your menu is $fresh/.config/kestrilon/MENU.DAT" <<<"$screen")" = 1 ] ||
      fail "$name: no line said where the menu is: $screen"
    grep -A3 "Type X to return to Main Menu" <<<"$screen" | grep -q "your menu is" ||
      fail "$name: the line is not below the quit file's: $screen"
    cmp -s "$KSRC/examples/MENU.DAT" "$fresh/.config/kestrilon/MENU.DAT" || fail "$name: the example menu was not copied"
    cwd=$(shell_pwd "$name")
    [ "$cwd" = "$fresh" ] || fail "$name: after UP A FOLDER and Esc the shell is in $cwd, not $fresh"
    passed "$name: the first X made the menu from the example, ran it where X was typed, and said where the menu is"
  fi
  stop "$name"

  # --- A run that fails runs nothing, not even an earlier run's file.
  case_failures=$FAILURES
  name="$tag-failed"
  crlf "$menu/AUTOEXE.BAT" "echo stale-marker >'$home/stale.txt'"
  crlf "$state/AUTOEXE.BAT" "echo stale-marker >'$home/stale.txt'"
  # Standard output to a file: the report is written there, without its wait
  # for a key. Drive C's folder is missing, so the launch fails.
  rm -f "$home/status.txt"
  if open_menu "$name" "$shell" "KESTRILON_DRIVE_C='$home/no such drive' X >'$home/report.txt'; echo \$? >'$home/status.txt'" "GO THERE"; then
    keys "$name" Enter
    wait_file "$home/status.txt" || fail "$name: X did not end"
    [ "$(cat "$home/status.txt")" = 76 ] || fail "$name: X returned $(cat "$home/status.txt"), want 76"
    grep -q "Path not found" "$home/report.txt" || fail "$name: no report on standard output"
    [ -e "$home/stale.txt" ] && fail "$name: the earlier run's file ran"
    rm -f "$menu/AUTOEXE.BAT"
    passed "$name: a failed run ran nothing and X returned its status"
  fi
  stop "$name"
  # --- A read-only menu folder: Enter and Esc both work, and both batch
  # files land in the state folder.
  case_failures=$FAILURES
  name="$tag-read-only"
  rm -f "$state/AUTOEXE.BAT" "$state/autoexe.bat" "$home/again.txt"
  chmod a-w "$menu"
  if open_menu "$name" "$shell" "set -C; X" "AGAIN"; then
    keys "$name" "A" Enter
    wait_file "$home/again.txt" || fail "$name: the entry did not run: $(pane_text "$name" | grep -v '^$' | tail -3)"
    wait_text "$name" "GO THERE" || fail "$name: the menu did not come back"
    grep -q "Return to Main Menu" "$state/AUTOEXE.BAT" || fail "$name: no launch file in the state folder"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit did not run: $(pane_text "$name" | grep -v '^$' | tail -3)"
    [ "$(ls -A "$menu")" = MENU.DAT ] || fail "$name: the menu folder holds $(ls -A "$menu" | tr '\n' ' ')"
    # The quit file replaced the launch file: one name to DOS.
    [ "$(cat "$state"/[Aa][Uu][Tt][Oo][Ee][Xx][Ee].[Bb][Aa][Tt])" = $'cls\r\necho Type X to return to Main Menu\r' ] ||
      fail "$name: no quit file in the state folder: $(ls -A "$state" | tr '\n' ' ')"
    passed "$name: a read-only menu folder; the batch files went to the state folder"
  fi
  chmod u+w "$menu"
  stop "$name"

  # --- KESTRILON_DRIVE_C still chooses drive C: the launch file goes there,
  # not to the state folder.
  case_failures=$FAILURES
  name="$tag-drive-c"
  rm -f "$drive_c/AUTOEXE.BAT" "$state/AUTOEXE.BAT" "$target/where.txt"
  if open_menu "$name" "$shell" "KESTRILON_DRIVE_C='$drive_c' X" "GO THERE"; then
    keys "$name" Enter
    wait_file "$target/where.txt" || fail "$name: the entry did not run"
    grep -q "launched-marker" "$drive_c/AUTOEXE.BAT" 2>/dev/null || fail "$name: no launch file in drive C's folder"
    [ -e "$state/AUTOEXE.BAT" ] && fail "$name: the launch file went to the state folder"
    passed "$name: KESTRILON_DRIVE_C took the launch file"
  fi
  stop "$name"

  # --- A per-project menu: KESTRILON_HOME=. leaves nothing in the project.
  case_failures=$FAILURES
  name="$tag-project"
  project="$home/project"
  rm -rf "$project" && mkdir -p "$project" && cp "$menu/MENU.DAT" "$project/MENU.DAT"
  rm -f "$home/again.txt"
  if shell_session "$name" "$shell" "$home"; then
    keys "$name" "cd project && KESTRILON_HOME=. X" Enter
    wait_text "$name" "AGAIN" || fail "$name: the menu did not show"
    keys "$name" "A" Enter
    wait_file "$home/again.txt" || fail "$name: the entry did not run"
    wait_text "$name" "GO THERE" || fail "$name: the menu did not come back"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit did not run"
    [ "$(ls -A "$project")" = MENU.DAT ] || fail "$name: the project holds $(ls -A "$project" | tr '\n' ' ')"
    passed "$name: KESTRILON_HOME=. left nothing in the project"
  fi
  stop "$name"

  # --- A failing command before a restarting X: its status shows and the
  # menu waits for Enter.
  case_failures=$FAILURES
  name="$tag-pause"
  if open_menu "$name" "$shell" "X" "FAIL"; then
    keys "$name" "F" Enter
    wait_text "$name" "[exit 127] Press Enter to return to the menu" ||
      fail "$name: no status line: $(pane_text "$name" | grep -v '^$' | tail -3)"
    sleep 0.5
    pane_text "$name" | grep -q "GO THERE" && fail "$name: the menu came back without Enter"
    keys "$name" Enter
    wait_text "$name" "GO THERE" || fail "$name: Enter did not bring the menu back"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit did not run"
    passed "$name: a failure before X showed [exit 127] and waited for Enter"
  fi
  stop "$name"

  # --- Ctrl+C in an entry that ends in X: the command and the rest stop,
  # the menu comes back; the user's own INT trap (bash, zsh) is kept.
  case_failures=$FAILURES
  name="$tag-interrupt-again"
  rm -f "$home/woke2.txt"
  user_trap=
  [ "$tag" != dash ] && user_trap=": user-trap"
  if open_menu "$name" "$shell" "${user_trap:+trap '$user_trap' INT; }$(remember)X" "WAIT AGAIN"; then
    keys "$name" "W" Enter
    wait_text "$name" "waiting-marker" || fail "$name: the entry did not start"
    sleep 0.3
    keys "$name" C-c
    wait_text "$name" "GO THERE" || fail "$name: Ctrl+C did not bring the menu back: $(pane_text "$name" | grep -v '^$' | tail -3)"
    keys "$name" Escape
    wait_text "$name" "Type X to return to Main Menu" || fail "$name: the quit did not run"
    [ -e "$home/woke2.txt" ] && fail "$name: the commands after the interrupted one ran"
    check_leftovers "$name" "$tag" "$user_trap"
    passed "$name: Ctrl+C in an entry ending in X brought the menu back and left nothing of X's"
  fi
  stop "$name"

  # --- The folder where X was typed is renamed and another made in its
  # place while the menu is open: the entry runs in the shell's own folder.
  # In zsh, with AUTO_PUSHD and a chpwd hook, X itself runs no hook and
  # pushes no folder.
  case_failures=$FAILURES
  name="$tag-swap"
  rm -rf "$home/swap" "$home/swap.orig" && mkdir -p "$home/swap"
  : >"$home/hooks.txt"
  prelude=
  [ "$tag" = zsh ] && prelude="setopt autopushd; chpwd() { echo hook >>'$home/hooks.txt'; }; "
  if open_menu "$name" "$shell" "${prelude}cd swap && X" "MARK"; then
    : >"$home/hooks.txt"  # the test's own cd ran the hook
    mv "$home/swap" "$home/swap.orig" && mkdir "$home/swap"
    keys "$name" "M" Enter
    wait_file "$home/swap.orig/mark.txt" || fail "$name: the entry did not run in the shell's own folder"
    [ -e "$home/swap/mark.txt" ] && fail "$name: the entry ran in the folder put in its place"
    if [ "$tag" = zsh ]; then
      [ -s "$home/hooks.txt" ] && fail "$name: X ran the chpwd hook $(wc -l <"$home/hooks.txt") times"
      stack="$TMPROOT/$name.stack"
      run_shell_command "$name" "echo \${#dirstack} >|'$stack'" "$stack"
      [ "$(cat "$stack")" = 1 ] || fail "$name: the folder stack holds $(cat "$stack") entries, want 1 (the test's cd)"
    fi
    passed "$name: a folder swapped under the shell changed nothing; no hook ran for X"
  fi
  stop "$name"

  # --- An entry that closes standard output and ends in X: the program
  # cannot be started again, and X stops instead of running the same
  # commands again and again.
  case_failures=$FAILURES
  name="$tag-closed"
  rm -f "$home/close.txt" "$home/status.txt"
  : >"$home/close.txt"
  if open_menu "$name" "$shell" "X; echo \$? >'$home/status.txt'" "CLOSE"; then
    keys "$name" "C" Enter
    wait_file "$home/status.txt" || fail "$name: X did not end"
    sleep 0.5
    [ "$(cat "$home/status.txt")" = 1 ] || fail "$name: X returned $(cat "$home/status.txt"), want 1"
    [ "$(wc -l <"$home/close.txt")" = 1 ] || fail "$name: the entry ran $(wc -l <"$home/close.txt") times, want once"
    wait_text "$name" "the program could not be started" || fail "$name: X did not say why it stopped"
    passed "$name: a run that could not start ended X; the entry ran once"
  fi
  stop "$name"

  # --- X --check: the menu folder's menu, its status, nothing more.
  case_failures=$FAILURES
  name="$tag-check"
  rm -f "$home/status.txt"
  if shell_session "$name" "$shell" "$home"; then
    keys "$name" "X --check >'$home/check.txt' 2>'$home/check-err.txt'; echo \$? >'$home/status.txt'" Enter
    wait_file "$home/status.txt" || fail "$name: X --check did not end"
    [ "$(cat "$home/status.txt")" = 0 ] || fail "$name: X --check returned $(cat "$home/status.txt")"
    grep -qF 'entry 1: "GO THERE"' "$home/check.txt" || fail "$name: X --check did not check the menu: $(head -3 "$home/check.txt")"
    [ -s "$home/check-err.txt" ] && fail "$name: X --check said: $(cat "$home/check-err.txt")"
    passed "$name: X --check checked the menu folder's menu and returned 0"
  fi
  stop "$name"
done

e2e_finish

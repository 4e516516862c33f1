#!/usr/bin/env bash
# The typed answer is data whatever quoting context the entry's command
# leaves the shell in: the real program and the calling script,
# shell/kestrilon.sh, in real interactive shells (bash, dash, zsh with the
# options that expand ~ and = in more places) in tmux at 80 x 25. Only what
# the script promises is used: it is sourced, and X shows the menu of
# KESTRILON_HOME and runs the chosen entry in this shell.
#   - a command that ends inside "...", with the answer that once ran a
#     command there: nothing runs, and the shell carries on;
#   - the same inside '...';
#   - after a backslash: the words arrive literally, the first joined to the
#     command's last word by the escaped space;
#   - ~ and = where bash and zsh would expand them arrive as typed.
# Run as: bash tests/e2e/answer_context_test.sh <kestrilon-binary> <source-dir>
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SCRIPT="$KSRC/shell/kestrilon.sh"

wait_file() {
  local i
  for i in $(seq $((${2:-10} * 20))); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

passed() {
  [ "$FAILURES" -eq "$case_failures" ] && pass "$1"
}

# session NAME SHELL-COMMAND HOME: an interactive shell with a clean
# environment, the calling script sourced, the menu in HOME/menu.
session() {
  local name=$1 shell=$2 home=$3
  q() { printf %q "$1"; }
  rm -f "$home/sourced"
  local inner="exec env -i TERM=\"\$TERM\" HOME=$(q "$home") PATH=$(q "$PATH") TMPDIR=$(q "$home/tmp") PS1='$ ' \
KESTRILON_HOME=$(q "$home/menu") KESTRILON_BIN=$(q "$KBIN") KESTRILON_SOUND=off KESTRILON_BLINK=terminal $shell"
  t new-session -d -s "$name" -x 80 -y 25 -c "$home" "sh -c $(q "$inner")"
  keys "$name" ". $(q "$SCRIPT") && : >$(q "$home/sourced")" Enter
  wait_file "$home/sourced" || { fail "$name: the shell did not source the script"; return 1; }
}

# answer NAME SHELL-SETUP KEY TEXT: runs X in session NAME after
# SHELL-SETUP, picks the entry whose title starts with KEY and types TEXT
# (literally) at the prompt, then Enter.
answer() {
  local name=$1 setup=$2 key=$3 text=$4
  keys "$name" "$setup X" Enter
  wait_text "$name" "Again-" || { fail "$name: the menu did not show"; return 1; }
  keys "$name" "$key" Enter
  wait_text "$name" "? " || { fail "$name: no prompt"; return 1; }
  keys "$name" -l "$text"
  keys "$name" Enter
}

# alive NAME: the shell still runs commands after the launch.
alive() {
  rm -f "$home/alive"
  keys "$1" ": >'$home/alive'" Enter
  wait_file "$home/alive" || fail "$1: the shell did not run a command after the launch"
}

t -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 600"
t set -g status off

shells=("bash --norc --noprofile -i" "dash -i")
if command -v zsh >/dev/null; then shells+=("zsh -f -i"); else skip "zsh is not installed"; fi

for shell in "${shells[@]}"; do
  tag=${shell%% *}
  home=$(case_dir "$tag")
  mkdir -p "$home/tmp" "$home/menu" "$home/work"
  : >"$home/work/match.txt"
  setup=""
  [ "$tag" = zsh ] && setup="setopt magic_equal_subst extended_glob rc_quotes;"
  printf '%s\r\n' \
    "Again-,X" \
    "Double-,cd $home/work,echo \"Hello" \
    "Single-,cd $home/work,echo 'Hello" \
    "Backslash-,cd $home/work,printf '[%s]' >args.txt Hello\\" \
    "Tilde-,cd $home/work,printf '[%s]' >tilde.txt" >"$home/menu/MENU.DAT"

  # --- The attack: a command left inside "...".
  for entry in D S; do
    case_failures=$FAILURES
    name="$tag-open-$entry"
    rm -f "$home/work/PWNED" "$home/work/PWNED2"
    if session "$name" "$shell" "$home" && answer "$name" "$setup" "$entry" '$(touch${IFS}PWNED) `touch PWNED2` x"'"'"; then
      wait_text "$name" "\$ " || fail "$name: no prompt after the launch"
      alive "$name"
      for f in "$home/work/PWNED" "$home/work/PWNED2" "$home/PWNED" "$home/PWNED2"; do
        [ -e "$f" ] && fail "$name: the answer ran a command: $f"
      done
      passed "$name: the answer inside the command's open quote ran nothing"
    fi
    stop "$name"
  done

  # --- After a backslash: literal words, the first joined to the last.
  case_failures=$FAILURES
  name="$tag-backslash"
  rm -f "$home/work/args.txt" "$home/work/PWNED"
  if session "$name" "$shell" "$home" && answer "$name" "$setup" B '*.txt $(touch PWNED) ~'; then
    wait_file "$home/work/args.txt" || fail "$name: the entry did not run"
    got=$(cat "$home/work/args.txt" 2>/dev/null)
    [ "$got" = '[Hello *.txt][$(touch][PWNED)][~]' ] || fail "$name: the answer arrived as [$got]"
    [ -e "$home/work/PWNED" ] && fail "$name: the answer ran a command"
    passed "$name: after a backslash the words arrived as typed"
  fi
  stop "$name"

  # --- ~ and = where they would expand.
  case_failures=$FAILURES
  name="$tag-tilde"
  rm -f "$home/work/tilde.txt"
  if session "$name" "$shell" "$home" && answer "$name" "$setup" T '~ ~/x ~root a=~ =ls --f=~/x --f==ls'; then
    wait_file "$home/work/tilde.txt" || fail "$name: the entry did not run"
    got=$(cat "$home/work/tilde.txt" 2>/dev/null)
    [ "$got" = '[~][~/x][~root][a=~][=ls][--f=~/x][--f==ls]' ] || fail "$name: the answer arrived as [$got]"
    passed "$name: ~ and = arrived as typed"
  fi
  stop "$name"
done

e2e_finish

#!/usr/bin/env bash
# The X command of shell/kestrilon.sh under bash, dash and zsh, with a
# stand-in for the program (no terminal needed), and with noclobber and
# nounset on in every shell: where the program runs and where the commands
# it hands over run, the restart on a line that is X alone, the statuses X
# returns, the choice of the menu folder and the first run's example menu.
# The real program in a real terminal is shell_script_test.sh.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SCRIPT="$KSRC/shell/kestrilon.sh"

# The stand-in: logs the folder it runs in, hands over FAKE_BATCH_<n> on
# run n (printf %b text) through the descriptor --hand-off-fd names, and
# exits with FAKE_STATUS (0). FAKE_REMOVE names a folder it removes.
FAKE="$TMPROOT/bin/kestrilon"
mkdir -p "$TMPROOT/bin"
cat >"$FAKE" <<'FAKE'
#!/bin/sh
pwd >>"$FAKE_LOG"
[ "$1" = --hand-off-fd ] || { echo "fake: no --hand-off-fd" >&2; exit 99; }
n=$(wc -l <"$FAKE_LOG" | tr -d ' ')
eval "batch=\${FAKE_BATCH_$n:-}"
[ -n "$batch" ] && eval 'printf "%b" "$batch" >&'"$2"
[ -n "${FAKE_REMOVE:-}" ] && rm -rf "$FAKE_REMOVE"
exit "${FAKE_STATUS:-0}"
FAKE
chmod +x "$FAKE"

shells=(bash dash)
if command -v zsh >/dev/null; then shells+=(zsh); else skip "zsh is not installed"; fi

# run_x SHELL DIR [VAR=VALUE...]: in a fresh environment (HOME=$h), sources
# the script ($SOURCED, else the checkout's), turns noclobber and nounset on, goes to DIR, runs X, and
# prints "status=N pwd=DIR" on the last line; X's standard error goes to
# $h/stderr. The settings are passed to the shell's environment; PRELUDE
# is shell text run just before X.
run_x() {
  local shell=$1 dir=$2
  shift 2
  local flags=()
  [ "$shell" = zsh ] && flags=(-f)
  env -i PATH="$PATH" HOME="$h" TMPDIR="$h/tmp" FAKE_LOG="$h/log" KESTRILON_BIN="$FAKE" "$@" \
    "$shell" "${flags[@]}" -c '. "$1" && set -C -u && cd "$2" && eval "${PRELUDE:-}" && X 2>|"$3"; s=$?; echo; echo "status=$s pwd=$PWD"' \
    sh "${SOURCED:-$SCRIPT}" "$dir" "$h/stderr" </dev/null 2>&1 | tail -n 1
}

# expect WHAT GOT WANT
expect() {
  [ "$2" = "$3" ] || fail "$1: got [$2], want [$3]"
}

for shell in "${shells[@]}"; do
  h=$(case_dir "$shell")
  mkdir -p "$h/tmp" "$h/menu" "$h/work" "$h/there"
  printf 'Entry,echo\r\n' >"$h/menu/MENU.DAT"
  M="KESTRILON_HOME=$h/menu"

  # --- The program runs in the menu folder; the commands where X was typed.
  case_failures=$FAILURES
  : >"$h/log"
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\necho ran >ran.txt\r\necho Type X to Return to Main Menu\r\n")
  expect "$shell: launch" "$got" "status=0 pwd=$h/work"
  expect "$shell: the program's folder" "$(cat "$h/log")" "$h/menu"
  expect "$shell: the commands ran where X was typed, without CRs" "$(cat "$h/work/ran.txt" 2>/dev/null)" ran
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: program in the menu folder, commands where X was typed"

  # --- A cd in an entry moves the shell; an entry's failing last command is X's status.
  case_failures=$FAILURES
  : >"$h/log"
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\ncd '$h/there'\r\nfalse\r\n")
  expect "$shell: cd in an entry" "$got" "status=1 pwd=$h/there"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a cd in an entry moves the shell"

  # --- X alone: the rest is not run, the menu starts again from where the
  # commands left the shell, and the second batch runs there.
  case_failures=$FAILURES
  : >"$h/log"
  rm -f "$h/there/second.txt" "$h/there/after.txt"
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\ncd '$h/there'\r\n  x \r\necho after >after.txt\r\n" \
    "FAKE_BATCH_2=cls\r\necho second >second.txt\r\n")
  expect "$shell: X alone" "$got" "status=0 pwd=$h/there"
  expect "$shell: the program ran twice in the menu folder" "$(cat "$h/log")" "$h/menu"$'\n'"$h/menu"
  expect "$shell: the second batch ran where the first left the shell" "$(cat "$h/there/second.txt" 2>/dev/null)" second
  [ -e "$h/there/after.txt" ] && fail "$shell: a line after X ran"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: X alone ends the batch and starts the menu again from there"

  # --- A relative KESTRILON_HOME stays the same folder after an entry that
  # moves the shell and ends in X; a cd function of the user's is not run
  # by X itself (bash and zsh; dash has no way around a function).
  case_failures=$FAILURES
  : >"$h/log"
  : >"$h/user-cd"  # noclobber in zsh refuses even >> to a new file
  prelude=
  [ "$shell" != dash ] && prelude='cd() { echo called >>"$HOME/user-cd"; builtin cd "$@"; }'
  got=$(run_x "$shell" "$h" "KESTRILON_HOME=menu" "PRELUDE=$prelude" "FAKE_BATCH_1=CLS\r\ncd there\r\nX\r\n" "FAKE_BATCH_2=cls\r\n")
  expect "$shell: relative home" "$got" "status=0 pwd=$h/there"
  expect "$shell: relative home: both runs in one folder" "$(cat "$h/log")" "$h/menu"$'\n'"$h/menu"
  # Called once: by the entry's own cd.
  [ "$shell" != dash ] && [ "$(cat "$h/user-cd" 2>/dev/null)" != called ] &&
    fail "$shell: the user's cd function ran $(grep -c called "$h/user-cd") times, want once (by the entry)"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a relative KESTRILON_HOME is one folder; X leaves the user's cd alone"

  # --- Statuses: the program's non-zero status and nothing run; 1 and a
  # reason when there is nothing to run or no folder to run it in.
  while IFS='|' read -r what status batch remove want reason; do
    case_failures=$FAILURES
    : >"$h/log"
    rm -f "$h/work/ran.txt"
    mkdir -p "$h/gone"
    dir=$h/work
    [ -n "$remove" ] && dir=$h/gone
    got=$(run_x "$shell" "$dir" "$M" "FAKE_STATUS=$status" "FAKE_BATCH_1=$batch" "FAKE_REMOVE=${remove:+$h/gone}")
    expect "$shell: $what: status" "${got%% *}" "status=$want"
    [ -e "$h/work/ran.txt" ] || [ -e "$h/ran.txt" ] && fail "$shell: $what: something ran"
    if [ -n "$reason" ]; then
      [ "$(wc -l <"$h/stderr")" -eq 1 ] && grep -q "$reason" "$h/stderr" || fail "$shell: $what: stderr [$(cat "$h/stderr")]"
    fi
    [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: $what: X returned $want"
  done <<CASES
the program failed|53|echo ran >ran.txt\r\n||53|
the program was interrupted|130|||130|
status 0 but nothing handed over|0|||1|handed over no commands
the folder where X was typed is gone|0|echo ran >ran.txt\r\n|yes|1|cannot go back
CASES
  [ -z "$(ls -A "$h/tmp")" ] || fail "$shell: files left in TMPDIR: $(ls -A "$h/tmp")"

  # --- The menu folder: KESTRILON_HOME, else ~/.kestrilon when it exists,
  # else $XDG_CONFIG_HOME/kestrilon, else ~/.config/kestrilon.
  case_failures=$FAILURES
  mkdir -p "$h/xdg/kestrilon" "$h/.kestrilon"
  printf 'Entry,echo\r\n' | tee "$h/xdg/kestrilon/MENU.DAT" >"$h/.kestrilon/MENU.DAT"
  batch="FAKE_BATCH_1=cls\r\n"
  : >"$h/log" && run_x "$shell" "$h/work" "$M" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: KESTRILON_HOME first" "$(cat "$h/log")" "$h/menu"
  : >"$h/log" && run_x "$shell" "$h/work" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: ~/.kestrilon when it exists" "$(cat "$h/log")" "$h/.kestrilon"
  rm -rf "$h/.kestrilon"
  : >"$h/log" && run_x "$shell" "$h/work" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: XDG_CONFIG_HOME" "$(cat "$h/log")" "$h/xdg/kestrilon"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: the menu folder by KESTRILON_HOME, ~/.kestrilon, XDG_CONFIG_HOME"

  # --- First run, no menu folder at all: the example menu is copied to
  # ~/.config/kestrilon, one line says so, the menu starts. The example is
  # found under the program's install prefix (every shell) and beside the
  # script in a checkout (bash and zsh, which can tell where it is).
  prefix="$TMPROOT/prefix-$shell"
  mkdir -p "$prefix/bin" "$prefix/share/doc/kestrilon/examples"
  cp "$FAKE" "$prefix/bin/kestrilon"
  printf 'Installed,echo\r\n' >"$prefix/share/doc/kestrilon/examples/MENU.DAT"
  mkdir -p "$prefix/share/kestrilon"
  cp "$SCRIPT" "$prefix/share/kestrilon/kestrilon.sh"
  froms=("installed|$prefix/bin/kestrilon|$prefix/share/doc/kestrilon/examples/MENU.DAT|$prefix/share/kestrilon/kestrilon.sh")
  [ "$shell" != dash ] && froms+=("checkout|$FAKE|$KSRC/examples/MENU.DAT|$SCRIPT")
  for from in "${froms[@]}"; do
    IFS='|' read -r kind bin example SOURCED <<<"$from"
    case_failures=$FAILURES
    rm -rf "$h/.config"
    : >"$h/log"
    got=$(run_x "$shell" "$h/work" "KESTRILON_BIN=$bin" "$batch")
    expect "$shell: first run ($kind)" "$got" "status=0 pwd=$h/work"
    expect "$shell: first run ($kind): where it ran" "$(cat "$h/log")" "$h/.config/kestrilon"
    cmp -s "$example" "$h/.config/kestrilon/MENU.DAT" || fail "$shell: first run ($kind): the example menu was not copied"
    [ "$(wc -l <"$h/stderr")" -eq 1 ] && grep -qF "$h/.config/kestrilon/MENU.DAT" "$h/stderr" && grep -q edit "$h/stderr" ||
      fail "$shell: first run ($kind): message [$(cat "$h/stderr")]"
    # The second run finds the menu and says nothing.
    : >"$h/log"
    run_x "$shell" "$h/work" "KESTRILON_BIN=$bin" "$batch" >/dev/null
    [ -s "$h/stderr" ] && fail "$shell: second run ($kind) spoke: $(cat "$h/stderr")"
    [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: first run copies the $kind example menu"
  done
  unset SOURCED
done

e2e_finish

#!/usr/bin/env bash
# The X command of shell/kestrilon.sh under bash, dash and zsh, with a
# stand-in for the program (no terminal needed), with noclobber and nounset
# on in every shell and pipefail in bash and zsh: where the program runs
# (the state folder, the menu named by --menu) and where the commands it
# hands over run, the restart on a line that is X alone, the status shown
# before the menu comes back, the statuses X returns, options passed
# through, the choice of the menu folder (the user's, the system's, the
# first run's example menu).
# The real program in a real terminal is shell_script_test.sh.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SCRIPT="$KSRC/shell/kestrilon.sh"

# The stand-in: logs the folder it runs in to FAKE_LOG and the menu file
# it was given (--menu FILE) to FAKE_MENUS, hands over FAKE_BATCH_<n> on
# run n (printf %b text) through the descriptor --hand-off-fd names, and
# exits with FAKE_STATUS (0). FAKE_REMOVE names a folder it removes;
# FAKE_SWAP a folder it renames to NAME.orig, putting an empty folder of
# the same name in its place. Other arguments: it writes them, one a line,
# to FAKE_ARGS and exits with FAKE_STATUS.
FAKE="$TMPROOT/bin/kestrilon"
mkdir -p "$TMPROOT/bin"
cat >"$FAKE" <<'FAKE'
#!/bin/sh
pwd >>"$FAKE_LOG"
if [ "$1" != --menu ]; then
  printf '%s\n' "$@" >"$FAKE_ARGS"
  exit "${FAKE_STATUS:-0}"
fi
printf '%s\n' "$2" >>"$FAKE_MENUS"
[ "$3" = --hand-off-fd ] || { echo "fake: no --hand-off-fd" >&2; exit 99; }
n=$(wc -l <"$FAKE_LOG" | tr -d ' ')
eval "batch=\${FAKE_BATCH_$n:-}"
[ -n "$batch" ] && eval 'printf "%b" "$batch" >&'"$4"
[ -n "${FAKE_REMOVE:-}" ] && rm -rf "$FAKE_REMOVE"
[ -n "${FAKE_SWAP:-}" ] && mv "$FAKE_SWAP" "$FAKE_SWAP.orig" && mkdir "$FAKE_SWAP"
exit "${FAKE_STATUS:-0}"
FAKE
chmod +x "$FAKE"

shells=(bash dash)
if command -v zsh >/dev/null; then shells+=(zsh); else skip "zsh is not installed"; fi

# run_x SHELL DIR [VAR=VALUE...]: in a fresh environment (HOME=$h), sources
# the script ($SOURCED, else the checkout's), turns noclobber, nounset and
# (bash, zsh) pipefail on, goes to DIR, runs X with the words of X_ARGS, and prints "status=N
# pwd=DIR" on the last line (on standard error, which stays open when an
# entry closes standard output); X's standard error goes to $h/stderr. The
# settings are passed to the shell's environment; PRELUDE is shell text run
# just before X, POSTLUDE just after it. X reads its standard input from
# $h/stdin when that exists, else from /dev/null.
run_x() {
  local shell=$1 dir=$2
  shift 2
  local flags=() input=/dev/null
  [ "$shell" = zsh ] && flags=(-f)
  [ -e "$h/stdin" ] && input=$h/stdin
  env -i PATH="$PATH" HOME="$h" TMPDIR="$h/tmp" FAKE_LOG="$h/log" FAKE_MENUS="$h/menus" FAKE_ARGS="$h/args" \
    KESTRILON_BIN="$FAKE" "$@" \
    "$shell" "${flags[@]}" -c '. "$1" && set -C -u && { [ -z "${BASH_VERSION:-}${ZSH_VERSION:-}" ] || set -o pipefail; } && cd "$2" && eval "${PRELUDE:-}" && eval "X ${X_ARGS:-}" 2>|"$3"; s=$?; eval "${POSTLUDE:-}"; echo >&2; echo "status=$s pwd=$PWD" >&2' \
    sh "${SOURCED:-$SCRIPT}" "$dir" "$h/stderr" <"$input" 2>&1 | tail -n 1
}

# fresh_logs: empties the stand-in's logs.
fresh_logs() {
  : >"$h/log"
  : >"$h/menus"
  rm -f "$h/args"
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
  S=$h/.local/state/kestrilon
  # No system menu of this machine's may count.
  D="XDG_CONFIG_DIRS=$h/no-system"

  # --- The program runs in the state folder, reading the menu folder's
  # menu; the commands run where X was typed.
  case_failures=$FAILURES
  fresh_logs
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\necho ran >ran.txt\r\necho Type X to Return to Main Menu\r\n")
  expect "$shell: launch" "$got" "status=0 pwd=$h/work"
  expect "$shell: the program's folder" "$(cat "$h/log")" "$S"
  expect "$shell: the menu it read" "$(cat "$h/menus")" "$h/menu/MENU.DAT"
  expect "$shell: the state folder's mode" "$(stat -c %a "$S")" 700
  expect "$shell: the commands ran where X was typed, without CRs" "$(cat "$h/work/ran.txt" 2>/dev/null)" ran
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: program in the state folder, commands where X was typed"

  # --- The state folder: an absolute XDG_STATE_HOME, a relative one
  # ignored; CDPATH steers no cd of X's.
  case_failures=$FAILURES
  mkdir -p "$h/work/st/kestrilon" "$h/decoy/st/kestrilon" "$h/decoy/menu"
  printf 'Decoy,echo\r\n' >"$h/decoy/menu/MENU.DAT"
  while IFS='|' read -r what setting want; do
    fresh_logs
    run_x "$shell" "$h/work" "$M" "$setting" "CDPATH=$h/decoy" "FAKE_BATCH_1=cls\r\n" >/dev/null
    expect "$shell: $what" "$(cat "$h/log")" "$want"
  done <<CASES
XDG_STATE_HOME absolute|XDG_STATE_HOME=$h/xstate|$h/xstate/kestrilon
XDG_STATE_HOME relative|XDG_STATE_HOME=st|$S
XDG_STATE_HOME empty|XDG_STATE_HOME=|$S
CASES
  fresh_logs
  run_x "$shell" "$h" "KESTRILON_HOME=menu" "CDPATH=$h/decoy" "FAKE_BATCH_1=cls\r\n" >/dev/null
  expect "$shell: a relative KESTRILON_HOME under CDPATH" "$(cat "$h/menus")" "$h/menu/MENU.DAT"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: the state folder by XDG_STATE_HOME, absolute only; CDPATH ignored"

  # --- A cd in an entry moves the shell; an entry's failing last command is X's status.
  case_failures=$FAILURES
  fresh_logs
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\ncd '$h/there'\r\nfalse\r\n")
  expect "$shell: cd in an entry" "$got" "status=1 pwd=$h/there"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a cd in an entry moves the shell"

  # --- X alone: the rest is not run, the menu starts again from where the
  # commands left the shell, and the second batch runs there.
  case_failures=$FAILURES
  fresh_logs
  rm -f "$h/there/second.txt" "$h/there/after.txt"
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\ncd '$h/there'\r\n  x \r\necho after >after.txt\r\n" \
    "FAKE_BATCH_2=cls\r\necho second >second.txt\r\n")
  expect "$shell: X alone" "$got" "status=0 pwd=$h/there"
  expect "$shell: the program ran twice, on the one menu" "$(cat "$h/menus")" "$h/menu/MENU.DAT"$'\n'"$h/menu/MENU.DAT"
  expect "$shell: the second batch ran where the first left the shell" "$(cat "$h/there/second.txt" 2>/dev/null)" second
  [ -e "$h/there/after.txt" ] && fail "$shell: a line after X ran"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: X alone ends the batch and starts the menu again from there"

  # --- A relative KESTRILON_HOME stays the same folder after an entry that
  # moves the shell and ends in X; a cd function of the user's is not run
  # by X itself, and in zsh no chpwd hook runs and no AUTO_PUSHD entry is
  # made for X: the shell's folder changes only by the entry's cd.
  case_failures=$FAILURES
  fresh_logs
  : >"$h/user-cd"  # noclobber in zsh refuses even >> to a new file
  case $shell in
    dash) prelude='cd() { echo called >>"$HOME/user-cd"; command cd "$@"; }' ;;
    bash) prelude='cd() { echo called >>"$HOME/user-cd"; builtin cd "$@"; }' ;;
    zsh) prelude='setopt autopushd; chpwd() { echo called >>"$HOME/user-cd"; }' ;;
  esac
  postlude=
  [ "$shell" = zsh ] && postlude='echo "${#dirstack}" >|"$HOME/dirstack"'
  got=$(run_x "$shell" "$h" "KESTRILON_HOME=menu" "PRELUDE=$prelude" "POSTLUDE=$postlude" \
    "FAKE_BATCH_1=CLS\r\ncd there\r\nX\r\n" "FAKE_BATCH_2=cls\r\nX\r\n" "FAKE_BATCH_3=cls\r\n")
  expect "$shell: relative home" "$got" "status=0 pwd=$h/there"
  expect "$shell: relative home: three runs on one menu" "$(cat "$h/menus")" "$h/menu/MENU.DAT"$'\n'"$h/menu/MENU.DAT"$'\n'"$h/menu/MENU.DAT"
  # Called once: by the entry's own cd.
  expect "$shell: the user's cd function or chpwd hook" "$(cat "$h/user-cd")" called
  [ "$shell" = zsh ] && expect "$shell: AUTO_PUSHD entries" "$(cat "$h/dirstack" 2>/dev/null)" 1
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a relative KESTRILON_HOME is one folder; X leaves cd, hooks and the folder stack alone"

  # --- The folder where X was typed is renamed and another put in its
  # place while the menu is open: the commands run in the shell's own
  # folder, not in the one that now has its name.
  case_failures=$FAILURES
  fresh_logs
  mkdir -p "$h/swap"
  got=$(run_x "$shell" "$h/swap" "$M" "FAKE_SWAP=$h/swap" "FAKE_BATCH_1=CLS\r\necho ran >ran.txt\r\n")
  expect "$shell: swapped folder" "${got%% *}" "status=0"
  expect "$shell: swapped folder: ran in the shell's own folder" "$(cat "$h/swap.orig/ran.txt" 2>/dev/null)" ran
  [ -e "$h/swap/ran.txt" ] && fail "$shell: swapped folder: the commands ran in the folder put in its place"
  rm -rf "$h/swap" "$h/swap.orig"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a folder swapped under X's shell changes nothing"

  # --- Before the menu comes back: the status of the command before the
  # restarting X and a wait for Enter, as KESTRILON_PAUSE says. The wait
  # reads one line of standard input: the next batch reads the one after.
  while IFS='|' read -r what pause before want_line; do
    case_failures=$FAILURES
    fresh_logs
    rm -f "$h/work/next.txt"
    printf 'first\nsecond\n' >"$h/stdin"
    got=$(run_x "$shell" "$h/work" "$M" ${pause:+"KESTRILON_PAUSE=$pause"} \
      "FAKE_BATCH_1=CLS\r\n$before\r\nX\r\n" "FAKE_BATCH_2=cls\r\nread -r v; echo \"\$v\" >next.txt\r\n")
    rm -f "$h/stdin"
    expect "$shell: $what: status" "$got" "status=0 pwd=$h/work"
    if [ -n "$want_line" ]; then
      grep -qF -- "$want_line" "$h/stderr" || fail "$shell: $what: no [$want_line] in [$(cat "$h/stderr")]"
      expect "$shell: $what: the wait read a line" "$(cat "$h/work/next.txt" 2>/dev/null)" second
    else
      [ -s "$h/stderr" ] && fail "$shell: $what: X spoke: $(cat "$h/stderr")"
      expect "$shell: $what: no wait" "$(cat "$h/work/next.txt" 2>/dev/null)" first
    fi
    [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: $what"
  done <<CASES
a failed command before X shows its status and waits||nosuchcommand-kestrilon 2>/dev/null|[exit 127] Press Enter
a failed status of its own before X||sh -c 'exit 3'|[exit 3]
a successful command before X goes straight back||true|
KESTRILON_PAUSE=off goes straight back|off|false|
KESTRILON_PAUSE=always waits after success|always|true|Press Enter to return to the menu
CASES

  # --- A run of the program that does not happen runs nothing: an entry
  # that closes standard output and ends in X makes the next run impossible,
  # and X stops instead of running the previous commands again.
  case_failures=$FAILURES
  fresh_logs
  : >"$h/work/count.txt"
  got=$(run_x "$shell" "$h/work" "$M" "FAKE_BATCH_1=CLS\r\necho once >>count.txt\r\nexec >&-\r\nX\r\n")
  expect "$shell: closed output: status" "${got%% *}" "status=1"
  expect "$shell: closed output: the program ran" "$(wc -l <"$h/log")" 1
  expect "$shell: closed output: the commands ran" "$(cat "$h/work/count.txt")" once
  grep -q "could not be started" "$h/stderr" || fail "$shell: closed output: stderr [$(cat "$h/stderr")]"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: a run that could not start ends X; nothing runs again"

  # --- Statuses: the program's non-zero status and nothing run; 1 and a
  # reason when there is nothing to run or no folder to run it in.
  while IFS='|' read -r what status batch remove want reason; do
    case_failures=$FAILURES
    fresh_logs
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
the folder where X was typed is gone|0|echo ran >ran.txt\r\n|yes|1|folder where X was typed is gone
CASES
  fresh_logs
  got=$(run_x "$shell" "$h/work" "$M" "KESTRILON_BIN=$h/no-such-program")
  expect "$shell: no program: status" "${got%% *}" "status=127"
  [ -z "$(ls -A "$h/tmp")" ] || fail "$shell: files left in TMPDIR: $(ls -A "$h/tmp")"

  # --- Options pass through: the program alone, in the menu folder, with
  # the words given; its status is X's; no hand-off, nothing said or run.
  while IFS='|' read -r what args status; do
    case_failures=$FAILURES
    fresh_logs
    got=$(run_x "$shell" "$h/work" "$M" "X_ARGS=$args" "FAKE_STATUS=$status" "FAKE_BATCH_1=echo ran >ran.txt\r\n")
    expect "$shell: X $args: status" "$got" "status=$status pwd=$h/work"
    expect "$shell: X $args: folder" "$(cat "$h/log")" "$h/menu"
    expect "$shell: X $args: arguments" "$(cat "$h/args" 2>/dev/null | tr '\n' ' ')" "$args "
    [ -s "$h/stderr" ] && fail "$shell: X $args: X spoke: $(cat "$h/stderr")"
    [ -e "$h/work/ran.txt" ] && fail "$shell: X $args: something ran"
    [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: X $args runs the program alone and returns $status"
  done <<CASES
--check|--check|0
--check with warnings|--check|1
--version|--version|0
--edit|--edit|0
--check of a file|--check other.dat|53
CASES

  # --- The menu folder: KESTRILON_HOME, else ~/.kestrilon when it exists,
  # else $XDG_CONFIG_HOME/kestrilon, else ~/.config/kestrilon; a relative
  # XDG_CONFIG_HOME is ignored; a lower-case menu.dat is a menu.
  case_failures=$FAILURES
  mkdir -p "$h/xdg/kestrilon" "$h/.kestrilon" "$h/work/xdg/kestrilon" "$h/.config/kestrilon" "$h/lower"
  printf 'Entry,echo\r\n' | tee "$h/xdg/kestrilon/MENU.DAT" "$h/work/xdg/kestrilon/MENU.DAT" "$h/.config/kestrilon/MENU.DAT" \
    >"$h/.kestrilon/MENU.DAT"
  printf 'Lower,echo\r\n' >"$h/lower/menu.dat"
  batch="FAKE_BATCH_1=cls\r\n"
  fresh_logs && run_x "$shell" "$h/work" "$M" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: KESTRILON_HOME first" "$(cat "$h/menus")" "$h/menu/MENU.DAT"
  fresh_logs && run_x "$shell" "$h/work" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: ~/.kestrilon when it exists" "$(cat "$h/menus")" "$h/.kestrilon/MENU.DAT"
  rm -rf "$h/.kestrilon"
  fresh_logs && run_x "$shell" "$h/work" "XDG_CONFIG_HOME=$h/xdg" "$batch" >/dev/null
  expect "$shell: XDG_CONFIG_HOME" "$(cat "$h/menus")" "$h/xdg/kestrilon/MENU.DAT"
  fresh_logs && run_x "$shell" "$h/work" "XDG_CONFIG_HOME=xdg" "$batch" >/dev/null
  expect "$shell: a relative XDG_CONFIG_HOME" "$(cat "$h/menus")" "$h/.config/kestrilon/MENU.DAT"
  fresh_logs && run_x "$shell" "$h/work" "KESTRILON_HOME=$h/lower" "$batch" >/dev/null
  expect "$shell: a lower-case menu.dat" "$(cat "$h/menus")" "$h/lower/menu.dat"
  [ -s "$h/stderr" ] && fail "$shell: a lower-case menu.dat: X spoke: $(cat "$h/stderr")"
  expect "$shell: a lower-case menu.dat is left alone" "$(ls "$h/lower")" menu.dat
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: the menu folder by KESTRILON_HOME, ~/.kestrilon, XDG_CONFIG_HOME (absolute)"

  # --- No menu of the user's own: the first system menu of
  # XDG_CONFIG_DIRS (relative entries ignored) is read where it is, and
  # nothing is copied; X --edit copies it into the user's folder first.
  case_failures=$FAILURES
  rm -rf "$h/.config"
  mkdir -p "$h/work/rel/kestrilon" "$h/sys1" "$h/sys2/kestrilon" "$h/sys3/kestrilon"
  printf 'Rel,echo\r\n' >"$h/work/rel/kestrilon/MENU.DAT"
  printf 'System,echo\r\n' >"$h/sys2/kestrilon/MENU.DAT"
  printf 'Later,echo\r\n' >"$h/sys3/kestrilon/MENU.DAT"
  chmod a-w "$h/sys2/kestrilon"
  sys="XDG_CONFIG_DIRS=rel:$h/sys1:$h/sys2:$h/sys3"
  fresh_logs
  got=$(run_x "$shell" "$h/work" "$sys" "$batch")
  expect "$shell: system menu" "$got" "status=0 pwd=$h/work"
  expect "$shell: system menu: the menu read" "$(cat "$h/menus")" "$h/sys2/kestrilon/MENU.DAT"
  expect "$shell: system menu: run in the state folder" "$(cat "$h/log")" "$S"
  [ -e "$h/.config/kestrilon" ] && fail "$shell: system menu: a user folder was made"
  [ -s "$h/stderr" ] && fail "$shell: system menu: X spoke: $(cat "$h/stderr")"
  fresh_logs
  got=$(run_x "$shell" "$h/work" "$sys" "X_ARGS=--edit")
  expect "$shell: system menu, X --edit" "$got" "status=0 pwd=$h/work"
  expect "$shell: system menu, X --edit: folder" "$(cat "$h/log")" "$h/.config/kestrilon"
  cmp -s "$h/sys2/kestrilon/MENU.DAT" "$h/.config/kestrilon/MENU.DAT" || fail "$shell: system menu, X --edit: not copied"
  grep -qF "$h/.config/kestrilon/MENU.DAT" "$h/stderr" || fail "$shell: system menu, X --edit: stderr [$(cat "$h/stderr")]"
  chmod u+w "$h/sys2/kestrilon"
  [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: the system menu is read in place; X --edit makes it the user's"

  # --- First run, no menu folder at all: the example menu is copied to
  # ~/.config/kestrilon, one line says so once the run is over, the menu
  # starts. The example is found under the program's install prefix (every
  # shell), in share/kestrilon before share/doc, and beside the script in
  # a checkout (bash and zsh, which can tell where it is).
  prefix="$TMPROOT/prefix-$shell"
  mkdir -p "$prefix/bin" "$prefix/share/doc/kestrilon/examples" "$prefix/share/kestrilon"
  cp "$FAKE" "$prefix/bin/kestrilon"
  printf 'Installed,echo\r\n' >"$prefix/share/kestrilon/MENU.DAT"
  printf 'Documented,echo\r\n' >"$prefix/share/doc/kestrilon/examples/MENU.DAT"
  cp "$SCRIPT" "$prefix/share/kestrilon/kestrilon.sh"
  froms=("installed|$prefix/bin/kestrilon|$prefix/share/kestrilon/MENU.DAT|$prefix/share/kestrilon/kestrilon.sh")
  [ "$shell" != dash ] && froms+=("checkout|$FAKE|$KSRC/examples/MENU.DAT|$SCRIPT")
  for from in "${froms[@]}"; do
    IFS='|' read -r kind bin example SOURCED <<<"$from"
    case_failures=$FAILURES
    rm -rf "$h/.config"
    fresh_logs
    got=$(run_x "$shell" "$h/work" "$D" "KESTRILON_BIN=$bin" "FAKE_BATCH_1=cls\r\necho the-batch-ran >&2\r\n")
    expect "$shell: first run ($kind)" "$got" "status=0 pwd=$h/work"
    expect "$shell: first run ($kind): the menu read" "$(cat "$h/menus")" "$h/.config/kestrilon/MENU.DAT"
    cmp -s "$example" "$h/.config/kestrilon/MENU.DAT" || fail "$shell: first run ($kind): the example menu was not copied"
    # The line comes after what the batch printed.
    [ "$(wc -l <"$h/stderr")" -eq 2 ] && [ "$(head -n 1 "$h/stderr")" = the-batch-ran ] &&
      tail -n 1 "$h/stderr" | grep -F "$h/.config/kestrilon/MENU.DAT" | grep -q edit ||
      fail "$shell: first run ($kind): message [$(cat "$h/stderr")]"
    # The second run finds the menu and says nothing.
    fresh_logs
    run_x "$shell" "$h/work" "$D" "KESTRILON_BIN=$bin" "$batch" >/dev/null
    [ -s "$h/stderr" ] && fail "$shell: second run ($kind) spoke: $(cat "$h/stderr")"
    [ "$FAILURES" -eq "$case_failures" ] && pass "$shell: first run copies the $kind example menu"
  done
  unset SOURCED
done

e2e_finish

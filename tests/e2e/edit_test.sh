#!/usr/bin/env bash
# kestrilon --edit in a real terminal, with fake editors that log their
# arguments and write a menu: the first menu is a copy of the example, the
# editor is VISUAL, else EDITOR, else the first default on PATH, run by its
# words with the path as one argument (no shell reads it); after the editor
# the file is checked, and while it warns "edit again? [Y/n]" is asked.
source "$(dirname "$0")/lib.sh"

EXAMPLE=$KSRC/examples/MENU.DAT
CLEAN='Alpha,echo a\r\nBravo,echo b\r\n'
WARNED='Alpha,echo a\r\nlower\r\n'
BIN=$TMPROOT/bin
mkdir -p "$BIN"

# fake_editor PATH: an editor that logs "NAME|ARG|ARG..." into $TMPROOT/log,
# keeps a copy of the file it was given at its first call, and writes the
# menu that $TMPROOT/menu-N holds at its Nth call (N from 1).
fake_editor() {
  cat >"$1" <<'SH'
#!/bin/sh
log=$KX_LOG
n=$(($(/usr/bin/wc -l <"$log" 2>/dev/null || echo 0) + 1))
line=${0##*/}
for arg in "$@"; do line="$line|$arg"; done
printf '%s\n' "$line" >>"$log"
for arg in "$@"; do file=$arg; done
[ "$n" = 1 ] && { /bin/cat -- "$file" >"$KX_LOG.first" 2>/dev/null || : >"$KX_LOG.first"; }
if [ -f "$KX_LOG.menu-$n" ]; then /bin/cat "$KX_LOG.menu-$n" >"$file"; fi
[ -f "$KX_LOG.status-$n" ] && exit "$(/bin/cat "$KX_LOG.status-$n")"
exit 0
SH
  chmod +x "$1"
}
fake_editor "$BIN/fake-visual"
fake_editor "$BIN/fake-editor"

# reset: a new log and the menus the editor writes at its calls.
reset() {
  rm -f "$TMPROOT"/log*
  local n=1 menu
  for menu in "$@"; do
    printf "$menu" >"$TMPROOT/log.menu-$n"
    n=$((n + 1))
  done
}

# logged WANT...: the editor's calls, one a line, were these.
logged() {
  local want
  want=$(printf '%s\n' "$@")
  [ "$(cat "$TMPROOT/log" 2>/dev/null)" = "$want" ] || { fail "$name: the editor's calls: $(cat "$TMPROOT/log" 2>/dev/null | tr '\n' ' ') (want $(tr '\n' ' ' <<<"$want"))"; return 1; }
}

ENVS=(KX_LOG="$TMPROOT/log" VISUAL= EDITOR=)

# The first menu from the example, a warned edit, "y", a clean edit.
name=first
dir=$(case_dir $name)
reset "$WARNED" "$CLEAN"
if start $name "$dir" -- "${ENVS[@]}" EDITOR="$BIN/fake-editor --wait" {} --edit; then
  if wait_text $name "edit again? [Y/n]" 10; then
    pane_text $name | grep -qF 'warning: the title begins with a lower-case letter' ||
      fail "$name: the warning is not shown before the question"
    pane_text $name | grep -qF 'entry 2: "lower"' || fail "$name: the entry of the warning is not named"
    keys $name y Enter
    if check_exit $name 0; then
      cmp -s "$TMPROOT/log.first" "$EXAMPLE" || fail "$name: the first menu is not the example's copy"
      logged "fake-editor|--wait|./MENU.DAT" "fake-editor|--wait|./MENU.DAT" &&
        check_file "$dir/MENU.DAT" "$CLEAN" &&
        pane_text $name | grep -qF 'your menu is ./MENU.DAT, copied from the example' &&
        pane_text $name | grep -qF './MENU.DAT: 0 warnings' &&
        pass "$name: example copied, edited twice, clean: status 0"
    fi
  else
    fail "$name: no question: $(pane_text $name | grep -v '^$' | tail -4)"
  fi
fi
stop $name

# VISUAL before EDITOR; "n" keeps the file with its warnings. The menu file
# exists as menu.dat: that is the one opened.
name=keep
dir=$(case_dir $name)
printf "$CLEAN" >"$dir/menu.dat"
reset "$WARNED"
if start $name "$dir" -- "${ENVS[@]}" VISUAL="$BIN/fake-visual" EDITOR="$BIN/fake-editor" {} --edit; then
  if wait_text $name "edit again? [Y/n]" 10; then
    keys $name n Enter
    check_exit $name 0 && logged "fake-visual|./menu.dat" && check_file "$dir/menu.dat" "$WARNED" &&
      [ ! -e "$dir/MENU.DAT" ] && pass "$name: VISUAL ran on the existing menu.dat; n keeps it: status 0"
  else
    fail "$name: no question: $(pane_text $name | grep -v '^$' | tail -4)"
  fi
fi
stop $name

# A path that a shell would read as commands reaches the editor as it is;
# its folder is made for the first menu.
name=path
dir=$(case_dir $name)
odd='my menus; touch pwned $(touch pwned2) `touch pwned3`'
reset "$CLEAN"
if start $name "$dir" -- "${ENVS[@]}" VISUAL="$BIN/fake-visual" {} --menu "$dir/$odd/MENU.DAT" --edit; then
  check_exit $name 0 && logged "fake-visual|$dir/$odd/MENU.DAT" &&
    [ -z "$(find "$dir" "$TMPROOT" -maxdepth 1 -name 'pwned*')" ] && check_file "$dir/$odd/MENU.DAT" "$CLEAN" &&
    pass "$name: the path reached the editor as one argument, no shell ran it"
fi
stop $name

# No VISUAL nor EDITOR: the first of editor, nano, vi on PATH.
name=default
dir=$(case_dir $name)
mkdir "$dir/bin"
fake_editor "$dir/bin/nano"
fake_editor "$dir/bin/vi"
reset "$CLEAN"
printf "$CLEAN" >"$dir/MENU.DAT"
if start $name "$dir" -- "${ENVS[@]}" PATH="$dir/bin" {} --edit; then
  check_exit $name 0 && logged "nano|./MENU.DAT" && pass "$name: nano, the first default on PATH"
fi
stop $name
rm "$dir/bin/nano"
reset "$CLEAN"
if start $name "$dir" -- "${ENVS[@]}" PATH="$dir/bin" {} --edit; then
  check_exit $name 0 && logged "vi|./MENU.DAT" && pass "$name: vi when there is no editor nor nano"
fi
stop $name

# Without a terminal: the statuses.
# edit_status WANT-STATUS PHRASE INPUT ENV...: --edit in a new folder with
# INPUT on standard input; the status and a phrase of what it printed.
edit_status() {
  local want=$1 phrase=$2 input=$3 out status
  shift 3
  out=$(cd "$dir" && printf "$input" | env "${ENVS[@]}" "$@" "$KBIN" --edit 2>&1)
  status=$?
  if [ "$status" = "$want" ] && grep -qF -- "$phrase" <<<"$out"; then
    pass "$name: status $status, says \"$phrase\""
  else
    fail "$name: status $status (want $want): $(tr '\n' ' ' <<<"$out" | cut -c1-300)"
  fi
}
name=statuses
dir=$(case_dir $name)
printf "$CLEAN" >"$dir/MENU.DAT"
reset "$WARNED"
edit_status 1 "edit again? [Y/n]" "" VISUAL="$BIN/fake-visual"
reset "$WARNED" "$WARNED" "$CLEAN"
# An answer that is neither yes nor no asks again; "yes" edits again.
edit_status 0 "0 warnings" "maybe\nYES\n\n" VISUAL="$BIN/fake-visual"
[ "$(wc -l <"$TMPROOT/log")" = 3 ] || fail "$name: $(wc -l <"$TMPROOT/log") edits, want 3"
reset "$CLEAN"
echo 3 >"$TMPROOT/log.status-1"
edit_status 1 "the editor ($BIN/fake-visual) ended with status 3" "" VISUAL="$BIN/fake-visual"
edit_status 1 "cannot run $TMPROOT/nowhere" "" VISUAL="$TMPROOT/nowhere"
edit_status 1 "no editor to run" "" PATH="$dir"
# The editor removed the file: it cannot be read; kept, that is status 53.
reset
rm -f "$dir/MENU.DAT"
cat >"$BIN/remover" <<'SH'
#!/bin/sh
rm -f -- "$1"
SH
chmod +x "$BIN/remover"
edit_status 53 "No such file or directory" "n\n" VISUAL="$BIN/remover"

e2e_finish

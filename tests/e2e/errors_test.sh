#!/usr/bin/env bash
# Bad inputs and refusing file systems against the real binary. For every
# case: the outcome, the status, no crash, no hang, the terminal restored
# and no half-written batch file.
source "$(dirname "$0")/lib.sh"

ECHO_LINE='echo Type X to Return to Main Menu\r\n'
QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'
ROOT=0
[ "$(id -u)" = 0 ] && ROOT=1

# report NAME MESSAGE STATUS: the fatal error report is on screen and waits
# for a key; the key ends the run with STATUS.
report() {
  local name=$1 message=$2 status=$3
  if wait_text "$name" "$message in module " 10 && wait_text "$name" "Hit any key to return to system" 5; then
    pass "$name: \"$message\" reported"
  else
    fail "$name: no \"$message\" report; pane: $(pane_text "$name" | grep -v '^$' | tail -3)"
  fi
  sleep 0.5
  [ -s "$TMPROOT/$name.status" ] && fail "$name: ended without waiting for a key"
  keys "$name" x
  check_exit "$name" "$status"
}

# reason NAME TEXT [AFTER-REPORT]: once the run has ended, the last line the
# program printed is "kestrilon: TEXT" (standard error, on the restored
# screen). With AFTER-REPORT, the line before it is the fatal error report
# printed once more.
reason() {
  local name=$1 want="kestrilon: $2" after_report=${3:-} lines i
  wait_text "$name" "STATUS=" 5
  # Joined, as a long path wraps in 80 columns.
  mapfile -t lines < <(t capture-pane -p -J -t "$name" | sed '/^$/d')
  for ((i = 0; i < ${#lines[@]}; i++)); do
    [[ ${lines[i]} == STATUS=* ]] && break
  done
  if [ "$i" -lt 1 ] || [ "${lines[i - 1]}" != "$want" ]; then
    fail "$name: the last line is not \"$want\": ${lines[*]: -3}"
  elif [ -n "$after_report" ] && ! [[ $i -ge 2 && ${lines[i - 2]} =~ \ in\ module\ .*\ at\ address\  ]]; then
    fail "$name: the reason is not right below the restored report: ${lines[*]: -3}"
  else
    pass "$name: says \"$want\""
  fi
}

# no_reason NAME: the run printed no reason line.
no_reason() {
  wait_text "$1" "STATUS=" 5
  t capture-pane -p -J -t "$1" | grep -q '^kestrilon: ' && fail "$1: printed $(t capture-pane -p -J -t "$1" | grep '^kestrilon: ')"
  return 0
}

# menu_then NAME DIR KEY STATUS: the menu screen exact, then KEY ends the run.
menu_then() {
  local name=$1 dir=$2 key=$3 status=$4
  wait_screen "$name" 20 -- --menu "$dir/MENU.DAT" || fail "$name: menu screen differs"
  keys "$name" "$key"
  check_exit "$name" "$status" 10 && pass "$name: $key ends with status $status"
}

case_missing_redirected() {
  start "$1" "$2" -- ">$TMPROOT/$1.out" || return
  check_exit "$1" "$3" 5 || return
  local out="$TMPROOT/$1.out"
  grep -qE '^File not found in module .* at address [0-9A-F]{4}:[0-9A-F]{4}$' "$out" ||
    fail "$1: no report in standard output: $(cat "$out")"
  grep -q "Hit any key" "$out" && fail "$1: \"Hit any key\" written to a file"
  pass "$1: report in the file, no wait"
  grep -q '^kestrilon: ' "$out" && fail "$1: the reason went to standard output"
  reason "$1" "cannot read $2/MENU.DAT: No such file or directory"
}

case_missing_on_terminal() {
  start "$1" "$2" || return
  report "$1" "File not found" "$3"
  # After the terminal is restored the report is printed once more, on the
  # normal screen.
  wait_text "$1" "STATUS=$3" 5
  local n
  n=$(pane_text "$1" | grep -cE '^File not found in module .* at address [0-9A-F]{4}:[0-9A-F]{4}$')
  [ "$n" = 1 ] || fail "$1: the report is on the restored screen $n times"
  reason "$1" "cannot read $2/MENU.DAT: No such file or directory" after-report
}

case_menu_directory() {
  mkdir "$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Path/File access error" "$3"
  reason "$1" "cannot read $2/MENU.DAT: Is a directory" after-report
}

case_unreadable() {
  printf 'Alpha\r\n' >"$2/MENU.DAT"
  chmod 000 "$2/MENU.DAT"
  local as=()
  if [ "$ROOT" = 1 ]; then
    # Root reads any file: run as nobody instead.
    command -v setpriv >/dev/null || { skip "$1: root and no setpriv"; return; }
    chmod 755 "$TMPROOT" "$2"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  start "$1" "$2" -- "${as[@]+"${as[@]}"}" || return
  report "$1" "Permission denied" "$3"
  reason "$1" "cannot read $2/MENU.DAT: Permission denied" after-report
}

case_empty() {
  : >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Escape "$3"
  check_file "$2/autoexe.bat" "$QUIT_FILE"
}

case_ctrl_z_only() {
  printf '\032' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\n$ECHO_LINE"
}

case_ten_thousand_lines() {
  python3 -c 'import sys; sys.stdout.write("".join("Line %05d,echo %d\r\n" % (i, i) for i in range(1, 10001)))' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho 1\r\n$ECHO_LINE"
}

# check_says NAME DIR STATUS TEXT [FILE]: `--check` on the case's menu (or
# on FILE there) ends with STATUS and says TEXT, without waiting on the file.
check_says() {
  local out="$TMPROOT/$1.check" got=0
  (cd "$2" && timeout 10 "$KBIN" --check ${5:+"$5"} >"$out" 2>&1) || got=$?
  if [ "$got" = "$3" ] && grep -qF -- "$4" "$out"; then
    pass "$1: --check ends with $3"
  else
    fail "$1: --check ended with $got, want $3 and \"$4\": $(head -c 300 "$out")"
  fi
}

case_ten_megabyte_line() {
  python3 -c 'import sys; sys.stdout.write("Huge" + "x" * 10000000 + ",echo huge")' >"$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Out of string space" "$3"
  check_no_batch "$2"
  check_says "$1" "$2" "$3" "Out of string space"
}

case_nine_hundred_kb_line() {
  python3 -c 'import sys; sys.stdout.write("Huge" + "x" * 900000 + ",echo huge\r\nNext,echo next\r\n")' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho huge\r\n$ECHO_LINE"
  check_says "$1" "$2" 1 "2 entries"  # 1: the long title is warned about
}

# A Unix file (no CR) of 60 short lines and then far more than 1 MiB is
# refused: whether a CR further on makes it a DOS file of one huge line is
# not known before its end, and the reading stops at its bound. One CR at
# its very end makes it such a file for certain: refused too.
case_unix_then_cr() {
  python3 -c 'import sys; sys.stdout.write("Alpha,echo a\n" * 60 + ("z" * 999 + "\n") * 3000)' >"$2/MENU.DAT"
  check_says "$1" "$2" "$3" "Out of string space"
  python3 -c 'import sys; sys.stdout.write("Alpha,echo a\n" * 60 + ("z" * 999 + "\n") * 60)' >"$2/small.dat"
  check_says "$1" "$2" 1 "60 entries" small.dat  # 1: warned about the lines after the 60th
  printf '\r' >>"$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Out of string space" "$3"
  check_says "$1" "$2" "$3" "Out of string space"
}

# A sparse file of 10 GB (60 short lines, then a hole) is refused once the
# reading's bound is read, not after reading the hole to its end: the
# report's wait (10 s) and --check's (10 s) would run out long before that.
case_sparse_ten_gigabytes() {
  python3 -c 'import sys; sys.stdout.write("Alpha,echo a\n" * 60)' >"$2/MENU.DAT"
  truncate -s 10G "$2/MENU.DAT" || { skip "$1: no sparse file here"; return; }
  start "$1" "$2" || return
  report "$1" "Out of string space" "$3"
  check_no_batch "$2"
  check_says "$1" "$2" "$3" "Out of string space"
  rm -f "$2/MENU.DAT"
}

# A FIFO with no writer, and links to devices that never end or never hold
# anything: refused at once, and the menu never waits on them.
case_fifo() {
  mkfifo "$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Path/File access error" "$3"
  check_says "$1" "$2" "$3" "not a regular file"
}

case_dev_zero() {
  ln -s /dev/zero "$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Path/File access error" "$3"
  check_says "$1" "$2" "$3" "not a regular file"
}

case_dev_null() {
  ln -s /dev/null "$2/MENU.DAT"
  start "$1" "$2" || return
  report "$1" "Path/File access error" "$3"
}

# The report of a refused FIFO waits for a key like any other; a signal
# meanwhile still ends the run at once, with the terminal restored.
case_fifo_then_sigterm() {
  mkfifo "$2/MENU.DAT"
  start "$1" "$2" || return
  wait_text "$1" "Path/File access error in module " 10 || fail "$1: no report"
  kill -TERM "$(pid_of "$1")"
  check_exit "$1" "$3" 5 && pass "$1: SIGTERM at the report ends with $3"
}

case_random_bytes() {
  python3 -c 'import random, sys; r = random.Random(8); sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(65536)))' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Escape "$3"
  check_file "$2/autoexe.bat" "$QUIT_FILE"
}

case_nuls() {
  printf 'A\0l\0p\0h\0a,echo\0 x\r\n\0\0\0\r\nBeta\r\n' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho x\r\n$ECHO_LINE"
}

# A file without a CR is a Unix text file: each LF ends a line.
case_lf_only() {
  printf 'One,echo 1\nTwo,echo 2,ls\n' >"$2/MENU.DAT"
  start "$1" "$2" || return
  wait_screen "$1" 20 -- --menu "$2/MENU.DAT" || fail "$1: menu screen differs"
  keys "$1" Down Enter
  check_exit "$1" "$3" 10 && pass "$1: Down Enter ends with status $3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho 2\r\nls\r\n$ECHO_LINE"
}

# One CR makes it a DOS file, read as before: the LF alone is text.
case_mixed_line_ends() {
  printf 'One,echo 1\nTwo\r\nThree,echo 3\r\n' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho 1\nTwo\r\n$ECHO_LINE"
}

# Escape sequences and other control bytes in titles: shown as glyphs, and
# none of them reaches the terminal raw (the bytes written to the pseudo
# terminal are recorded by script).
case_control_bytes() {
  printf 'A\033]0;PWNED\007B,echo a\r\nC\033[5;5HEVIL\r\n\016\017SO SI\r\nD\033c\233' >"$2/MENU.DAT"
  printf '31m\r\nE\177\010\011\013\014\r\n' >>"$2/MENU.DAT"
  local raw="$TMPROOT/$1.raw"
  command -v script >/dev/null || { skip "$1: no script(1) to record the terminal's bytes"; return; }
  start "$1" "$2" -- script -qfec "{}" "$raw" || return
  menu_then "$1" "$2" Escape "$3"
  python3 - "$raw" <<'EOF' || fail "$1: control bytes of the titles reached the terminal"
import sys
raw = open(sys.argv[1], "rb").read()
# What script adds around the session: its first and last lines.
raw = raw.split(b"\n", 1)[1].rsplit(b"\nScript done", 1)[0]
# The program's own output holds CSI sequences and the character set
# selections of ncurses, never an OSC, a reset (ESC c), the title's cursor
# move, BEL, SO, VT, FF, DEL or a C1 control.
bad = [b"\x1b]", b"\x1bc", b"\x1b[5;5HEVIL", b"\x07", b"\x0e", b"\x0b", b"\x0c", b"\x7f"]
found = [b for b in bad if b in raw]
c1 = [c for c in raw.decode("utf-8", "replace") if 0x80 <= ord(c) <= 0x9f]
# The escape bytes themselves arrive as the glyph of code 27.
shown = b"A\xe2\x86\x90]0;PWNED" in raw and b"C\xe2\x86\x90[5;5HEVIL" in raw
if found or c1 or not shown:
    print("raw output of %d bytes: holds %r, %d C1 controls, titles shown as glyphs: %s"
          % (len(raw), found, len(c1), shown))
    sys.exit(1)
EOF
  local title
  title=$(t display -p -t "$1" '#{pane_title}')
  case $title in *PWNED*) fail "$1: the window title was set to $title" ;; esac
}

case_long_title_dash() {
  python3 -c 'import sys; sys.stdout.write("T" + "x" * 998 + "-\r\nOther\r\n")' >"$2/MENU.DAT"
  start "$1" "$2" || return
  wait_screen "$1" -- --menu "$2/MENU.DAT" || fail "$1: menu screen differs"
  keys "$1" Enter
  wait_text "$1" "xxx-? " 5 || fail "$1: no prompt"
  keys "$1" -l "abc"
  keys "$1" Enter
  check_exit "$1" "$3" && pass "$1: prompted, status $3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\n$ECHO_LINE"
}

# Drive C refuses the launch file: the report, the status, the reason
# ("cannot write ..."), and no file.
launch_refused() {
  local name=$1 dir=$2 status=$3 message=$4 drive=$5 why=$6
  printf 'Alpha,echo alpha\r\n' >"$dir/MENU.DAT"
  start "$name" "$dir" -- "KESTRILON_DRIVE_C=$drive" || return
  wait_screen "$name" -- --menu "$dir/MENU.DAT" || fail "$name: menu screen differs"
  keys "$name" Enter
  report "$name" "$message" "$status"
  reason "$name" "cannot write $why" after-report
  check_no_partial "$dir" "$drive"
}

case_drive_c_missing() {
  launch_refused "$1" "$2" "$3" "Path not found" /nonexistent/kestrilon-e2e \
    "/nonexistent/kestrilon-e2e/AUTOEXE.BAT: No such file or directory"
  check_no_batch "$2"
}

case_drive_c_is_a_file() {
  printf 'not a directory\n' >"$2/c"
  launch_refused "$1" "$2" "$3" "Path not found" "$2/c" "$2/c/AUTOEXE.BAT: Not a directory"
  check_no_batch "$2"
  check_file "$2/c" 'not a directory\n'
}

case_drive_c_read_only() {
  mkdir "$2/c"
  local why="Permission denied"
  if [ "$ROOT" = 1 ]; then
    mount -t tmpfs -o ro,size=16k tmpfs "$2/c" 2>/dev/null || { skip "$1: cannot mount a read-only tmpfs"; return; }
    MOUNTS+=("$2/c")
    why="Read-only file system"
  else
    chmod 555 "$2/c"
  fi
  launch_refused "$1" "$2" "$3" "Permission denied" "$2/c" "$2/c/AUTOEXE.BAT: $why"
  check_no_batch "$2" "$2/c"
}

case_batch_read_only() {
  printf 'OLD\r\n' >"$2/AUTOEXE.BAT"
  chmod 444 "$2/AUTOEXE.BAT"
  launch_refused "$1" "$2" "$3" "Path/File access error" "$2" "$2/AUTOEXE.BAT: the file is read-only"
  check_file "$2/AUTOEXE.BAT" 'OLD\r\n'
  [ "$(stat -c %a "$2/AUTOEXE.BAT")" = 444 ] || fail "$1: the file's mode changed"
}

case_batch_symlink() {
  printf 'KEEP\n' >"$2/target.txt"
  ln -s target.txt "$2/AUTOEXE.BAT"
  printf 'Alpha,echo alpha\r\n' >"$2/MENU.DAT"
  start "$1" "$2" || return
  menu_then "$1" "$2" Enter "$3"
  check_file "$2/AUTOEXE.BAT" "CLS\r\necho alpha\r\n$ECHO_LINE"
  check_file "$2/target.txt" 'KEEP\n'
}

case_disk_full() {
  [ "$ROOT" = 1 ] || { skip "$1: mounting a small tmpfs needs root"; return; }
  mkdir "$2/c"
  mount -t tmpfs -o size=16k tmpfs "$2/c" 2>/dev/null || { skip "$1: cannot mount a tmpfs"; return; }
  MOUNTS+=("$2/c")
  dd if=/dev/zero of="$2/c/fill" bs=4k 2>/dev/null
  launch_refused "$1" "$2" "$3" "Disk full" "$2/c" "$2/c/AUTOEXE.BAT: No space left on device"
  check_no_batch "$2" "$2/c"
}

# name | expected status
while IFS='|' read -r -u 3 name status; do
  [ -n "$name" ] || continue
  dir=$(case_dir "$name")
  "case_${name//-/_}" "$name" "$dir" "$status"
  [ "$status" = 0 ] && no_reason "$name"
  check_no_partial "$dir"
  stop "$name"
done 3<<'EOF'
missing-redirected|53
missing-on-terminal|53
menu-directory|75
unreadable|70
empty|0
ctrl-z-only|0
ten-thousand-lines|0
ten-megabyte-line|14
nine-hundred-kb-line|0
unix-then-cr|14
sparse-ten-gigabytes|14
fifo|75
dev-zero|75
dev-null|75
fifo-then-sigterm|143
random-bytes|0
nuls|0
lf-only|0
mixed-line-ends|0
control-bytes|0
long-title-dash|0
drive-c-missing|76
drive-c-is-a-file|76
drive-c-read-only|70
batch-read-only|75
batch-symlink|0
disk-full|61
EOF

e2e_finish

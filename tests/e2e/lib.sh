# Shared helpers of the end-to-end tests: the real binary in a private tmux
# server. Sourced by the *_test.sh scripts, which are run as
#   bash tests/e2e/NAME_test.sh <kestrilon-binary> <source-dir>
#
# Every wait is a bounded poll loop; every session runs in a server of its
# own (-L with a name unique to this run), killed with the temporary
# directory when the script ends.

set -u

KBIN=$(realpath "${1:?usage: $0 <kestrilon-binary> <source-dir>}")
KSRC=$(realpath "${2:?usage: $0 <kestrilon-binary> <source-dir>}")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CELLS="python3 $E2E_DIR/screen_cells.py"
TMPROOT=$(mktemp -d "${TMPDIR:-/tmp}/kestrilon-e2e.XXXXXX")
SOCK="kestrilon-e2e-$$-$RANDOM"
FAILURES=0
MOUNTS=()

e2e_cleanup() {
  local socket
  socket=$(tmux -L "$SOCK" display -p -t keeper '#{socket_path}' 2>/dev/null)
  tmux -L "$SOCK" kill-server 2>/dev/null
  [ -n "$socket" ] && rm -f "$socket"
  local m
  for m in "${MOUNTS[@]+"${MOUNTS[@]}"}"; do umount "$m" 2>/dev/null; done
  chmod -R u+rwx "$TMPROOT" 2>/dev/null
  rm -rf "$TMPROOT"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP

[ -x "$KBIN" ] || { echo "no binary at $KBIN"; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed"; exit 1; }

fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}

pass() {
  echo "ok: $*"
}

skip() {
  echo "SKIP: $*"
}

# Ends the script: status 1 when any check failed.
e2e_finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

t() { tmux -L "$SOCK" "$@"; }

# A fresh case directory under the temporary root.
case_dir() {
  local d="$TMPROOT/$1"
  rm -rf "$d"
  mkdir -p "$d"
  echo "$d"
}

# start NAME DIR [WIDTH HEIGHT] [-- PREFIX...]
# Starts Kestrilon in session NAME, in DIR, at WIDTH x HEIGHT (80 x 25).
# Words after "--" go before the binary (env settings, wrappers); a word
# "{}" stands for the binary itself (which is then not appended), and a
# word ">FILE" redirects standard output. The process id is written to
# $TMPROOT/NAME.pid and the exit status to $TMPROOT/NAME.status.
# KESTRILON_SOUND=off and KESTRILON_BLINK=terminal are always set;
# PRE_EXEC, when set, is shell text run just before the binary starts.
start() {
  local name=$1 dir=$2 width=80 height=25
  shift 2
  if [ $# -ge 2 ] && [ "$1" != "--" ]; then width=$1 height=$2; shift 2; fi
  [ "${1:-}" = "--" ] && shift
  local prefix="" redirect="" word binary
  binary=" $(printf %q "$KBIN")"
  for word in "$@"; do
    case $word in
      \>*) redirect=" >$(printf %q "${word#>}")" ;;
      *{}*) prefix+=" $(printf %q "${word//\{\}/$KBIN}")"; binary="" ;;
      *) prefix+=" $(printf %q "$word")" ;;
    esac
  done
  rm -f "$TMPROOT/$name.pid" "$TMPROOT/$name.status"
  local inner="${PRE_EXEC:-}echo \$\$ >$(printf %q "$TMPROOT/$name.pid"); exec env KESTRILON_SOUND=off KESTRILON_BLINK=terminal${prefix}${binary}${redirect}"
  local cmd="sh -c $(printf %q "$inner"); s=\$?; echo \$s >$(printf %q "$TMPROOT/$name.status"); echo STATUS=\$s; exec sleep 300"
  if ! t has-session 2>/dev/null; then
    t -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 300"
    t set -g status off
    t set -g remain-on-exit off
  fi
  t new-session -d -s "$name" -x "$width" -y "$height" -c "$dir" "$cmd"
  local end
  end=$(deadline 5)
  while in_time "$end"; do
    [ -s "$TMPROOT/$name.pid" ] && return 0
    sleep 0.02
  done
  fail "$name: the program did not start"
  return 1
}

pid_of() { cat "$TMPROOT/$1.pid"; }

stop() { t kill-session -t "$1" 2>/dev/null; }

keys() {
  local name=$1
  shift
  t send-keys -t "$name" "$@"
}

capture() { t capture-pane -p -e -N -t "$1" >"$2"; }

# The pane's text, no colours.
pane_text() { t capture-pane -p -t "$1"; }

# Deadlines for the poll loops, in nanoseconds of the system clock.
deadline() { echo $(($(date +%s%N) + $1 * 1000000000)); }
in_time() { [ "$(date +%s%N)" -lt "$1" ]; }

# wait_text NAME TEXT [SECONDS]: until TEXT shows in the pane.
wait_text() {
  local name=$1 text=$2 end
  end=$(deadline "${3:-10}")
  while :; do
    pane_text "$name" | grep -qF -- "$text" && return 0
    in_time "$end" || return 1
    sleep 0.05
  done
}

# wait_screen NAME [SECONDS] -- DIFF-ARGS...: until the pane equals the
# expected screen (screen_cells.py diff); prints the differences on timeout.
wait_screen() {
  local name=$1 limit=10 end
  shift
  if [ "$1" != "--" ]; then limit=$1; shift; fi
  shift
  local file="$TMPROOT/$name.capture"
  end=$(deadline "$limit")
  while :; do
    capture "$name" "$file"
    $CELLS diff "$file" "$@" >/dev/null && return 0
    in_time "$end" || break
    sleep 0.05
  done
  $CELLS diff "$file" "$@"
  return 1
}

# blink_phases NAME MENU SECONDS [both]: captures the pane again and again for
# SECONDS (and at least four times) and prints the blink phase of each look
# ("shown", "hidden" or "mixed", as screen_cells.py diff --software-blink
# says), or "differs" and stops when the screen is not the menu's. With
# "both" it stops as soon as both phases have been seen. The pauses between
# looks differ, so that a capture rhythm that happens to match the blink's
# cannot keep falling on the same phase.
blink_phases() {
  local name=$1 menu=$2 seconds=$3 until_both=${4:-} select=${5:-1} end phase phases="" looks=0
  local pauses=(0.05 0.13 0.21 0.34)
  local file="$TMPROOT/$name.blink.capture"
  end=$(deadline "$seconds")
  while in_time "$end" || [ $looks -lt 4 ]; do
    capture "$name" "$file"
    if ! phase=$($CELLS diff "$file" --menu "$menu" --select "$select" --software-blink); then
      echo "$phase" >&2
      phases+=" differs"
      break
    fi
    phases+=" ${phase#blink: }"
    looks=$((looks + 1))
    if [ -n "$until_both" ]; then
      case $phases in *shown*hidden* | *hidden*shown*) break ;; esac
    fi
    sleep "${pauses[looks % ${#pauses[@]}]}"
  done
  echo "$phases"
}

# wait_exit NAME [SECONDS]: prints the exit status once the program has
# ended; returns 1 (printing nothing) if it has not ended in time.
wait_exit() {
  local name=$1 end
  end=$(deadline "${2:-10}")
  while :; do
    if [ -s "$TMPROOT/$name.status" ]; then
      cat "$TMPROOT/$name.status"
      return 0
    fi
    in_time "$end" || return 1
    sleep 0.02
  done
}

# check_exit NAME STATUS [SECONDS]: the program ended with STATUS, did not
# crash, and left the terminal as it found it (normal screen, cursor shown).
check_exit() {
  local name=$1 want=$2 limit=${3:-10} got
  if ! got=$(wait_exit "$name" "$limit"); then
    fail "$name: still running after ${limit}s (hang)"
    kill -KILL "$(pid_of "$name")" 2>/dev/null
    return 1
  fi
  case $got in 134|136|139) fail "$name: crashed with status $got" ;; esac
  [ "$got" = "$want" ] || fail "$name: status $got, want $want"
  check_restored "$name"
  [ "$got" = "$want" ]
}

check_restored() {
  local state
  state=$(t display -p -t "$1" '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || fail "$1: terminal not restored (alternate_on cursor_flag = $state)"
}

# check_file PATH PRINTF-FORMAT: PATH holds exactly these bytes.
check_file() {
  local path=$1 want
  want=$(mktemp "$TMPROOT/want.XXXXXX")
  printf "$2" >"$want"
  if [ ! -f "$path" ] || [ -L "$path" ]; then
    fail "$path: not a plain file"
  elif ! cmp -s "$path" "$want"; then
    fail "$path: unexpected content: $(od -c "$path" | head -5)"
  fi
  rm -f "$want"
}

# check_no_partial DIR...: no temporary batch file left behind.
check_no_partial() {
  local d left
  for d in "$@"; do
    left=$(find "$d" -maxdepth 1 -iname '.autoexe.bat.*' 2>/dev/null)
    [ -z "$left" ] || fail "half-written file left: $left"
  done
}

# check_no_batch DIR...: no batch file at all (and no temporary one).
check_no_batch() {
  local d left
  for d in "$@"; do
    left=$(find "$d" -maxdepth 1 -iname 'autoexe.bat' 2>/dev/null)
    [ -z "$left" ] || fail "a batch file was written: $left"
  done
  check_no_partial "$@"
}

# menu FILE N: a MENU.DAT (CR LF line ends) of N entries whose titles are
# 5, 12 and 20 characters long in turn, with an empty title wherever
# i mod 7 is 4 (entry 1 is never empty); entry i's command is "echo i".
menu() {
  python3 - "$1" "$2" <<'EOF'
import sys
path, n = sys.argv[1], int(sys.argv[2])
lines = []
for i in range(1, n + 1):
    if i % 7 == 4:
        lines.append(b"")
        continue
    width = (5, 12, 20)[i % 3]
    title = "%c%02d" % (65 + (i - 1) % 26, i)
    lines.append((title + "abcdefghijklmnopqrstuvwxyz"[:width - len(title)]).encode() + b",echo %d" % i)
with open(path, "wb") as f:
    f.write(b"".join(l + b"\r\n" for l in lines))
EOF
}

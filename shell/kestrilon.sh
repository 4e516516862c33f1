# Kestrilon's calling script. Source it from the rc file of a POSIX shell
# (bash, zsh, dash, ...):
#
#     . /usr/local/share/kestrilon/kestrilon.sh
#
# It defines
#   X        go to the menu's folder, run Kestrilon, and when it ends with
#            status 0 run the batch file it has just written, here in this
#            shell, so that a `cd` in an entry takes effect;
#   CLS, cls clear the screen (the first line of every batch file).
#
# Settings, all optional:
#   KESTRILON_HOME     the folder holding MENU.DAT (default: $HOME/.kestrilon)
#   KESTRILON_BIN      the program (default: kestrilon, found on PATH)
#   KESTRILON_DRIVE_C  the folder that stands for drive C, where the launch
#                      writes C:AUTOEXE.BAT (default: the menu's folder)
#
# The launch writes C:AUTOEXE.BAT on drive C and the quit writes autoexe.bat
# in the menu's folder; names match without regard to case, so with the
# default drive C both are one file. The one run is the one this run of the
# program wrote: the program replaces a batch file by a new file, so it is
# the candidate whose inode changed. Its CRs are stripped into a private
# temporary copy, which is sourced and then removed. A command line that is
# X alone ends the batch file and starts the menu again, as running another
# batch file does in DOS, so the menu never nests inside itself.
#
# After the batch file has run, the shell stays where its commands left it.
# Nothing but the batch file's own lines is ever run as a command.

CLS() {
  command clear 2>/dev/null || printf '\033[H\033[2J'
}

cls() {
  CLS
}

# "inode path" of each batch file (autoexe.bat in any case) in folder $1.
_kestrilon_batch_files() {
  local _kestrilon_name
  command ls -1a -- "$1" 2>/dev/null | command grep -ix 'autoexe\.bat' | while IFS= read -r _kestrilon_name; do
    command ls -di -- "$1/$_kestrilon_name"
  done
}

# The batch file that this run wrote, from the "inode path" lines before ($1)
# and after ($2) the run: the first whose inode is new; failing that (a file
# system that keeps the inode), the newest of them.
_kestrilon_written() {
  local _kestrilon_line _kestrilon_newest
  _kestrilon_newest=
  while IFS= read -r _kestrilon_line; do
    [ -n "$_kestrilon_line" ] || continue
    case "
$1
" in
      *"
$_kestrilon_line
"*) ;;
      *)
        printf '%s\n' "${_kestrilon_line#* }"
        return 0
        ;;
    esac
    if [ -z "$_kestrilon_newest" ] || [ "${_kestrilon_line#* }" -nt "$_kestrilon_newest" ]; then
      _kestrilon_newest=${_kestrilon_line#* }
    fi
  done <<_KESTRILON_LINES_
$2
_KESTRILON_LINES_
  printf '%s\n' "$_kestrilon_newest"
}

X() {
  local _kestrilon_home _kestrilon_drive _kestrilon_before _kestrilon_after
  local _kestrilon_file _kestrilon_status _kestrilon_copy _kestrilon_again
  _kestrilon_home=${KESTRILON_HOME:-$HOME/.kestrilon}
  while :; do
    \cd -- "$_kestrilon_home" || return
    _kestrilon_drive=${KESTRILON_DRIVE_C:-.}
    _kestrilon_before=$(_kestrilon_batch_files .; _kestrilon_batch_files "$_kestrilon_drive")
    "${KESTRILON_BIN:-kestrilon}" "$@"
    _kestrilon_status=$?
    # Only 0 means a batch file was written by this run: after an error, a
    # break or a signal, a file left by an earlier run must not run again.
    [ "$_kestrilon_status" -eq 0 ] || return "$_kestrilon_status"

    _kestrilon_after=$(_kestrilon_batch_files .; _kestrilon_batch_files "$_kestrilon_drive")
    _kestrilon_file=$(_kestrilon_written "$_kestrilon_before" "$_kestrilon_after")
    if [ -z "$_kestrilon_file" ]; then
      echo "kestrilon: no batch file was written" >&2
      return 1
    fi

    _kestrilon_copy=$(command mktemp "${TMPDIR:-/tmp}/kestrilon.XXXXXX") || return
    command tr -d '\r' <"$_kestrilon_file" |
      command sed 's/^[[:blank:]]*[Xx][[:blank:]]*$/_kestrilon_again=1; return 0/' >"$_kestrilon_copy"
    _kestrilon_again=
    . "$_kestrilon_copy"
    command rm -f -- "$_kestrilon_copy"
    [ -n "$_kestrilon_again" ] || return 0
  done
}

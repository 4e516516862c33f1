# Kestrilon's calling script. Source it from the rc file of a POSIX shell
# (bash, zsh, dash, ...):
#
#     [ -r /usr/share/kestrilon/kestrilon.sh ] && . /usr/share/kestrilon/kestrilon.sh
#
# It defines
#   X        run Kestrilon in the menu's folder and, when it ends with status
#            0, run the commands it chose here in this shell, in the folder
#            where X was typed, so that a `cd` in an entry takes effect;
#   CLS, cls clear the screen (the first line of every batch file).
#
# Settings, all optional:
#   KESTRILON_HOME     the folder holding MENU.DAT (default: ~/.kestrilon when
#                      it exists, else ${XDG_CONFIG_HOME:-~/.config}/kestrilon)
#   KESTRILON_BIN      the program (default: kestrilon, found on PATH)
#   KESTRILON_DRIVE_C  the folder that stands for drive C, where the launch
#                      writes C:AUTOEXE.BAT (default: the menu's folder)
#
# What runs is exactly the batch file this run of the program committed:
# the program hands its bytes over through a pipe (--hand-off-fd), and the
# batch file on disk is never looked for or opened here, so a file planted,
# replaced or removed in drive C's folder changes nothing. The CRs are
# stripped and the text runs in this shell. A command line that is X alone
# ends the batch file and starts the menu again, as running another batch
# file does in DOS, so the menu never nests inside itself; it starts from
# the folder where the entry's commands left the shell.
#
# Nothing is written to a file here (so noclobber has nothing to refuse)
# and no temporary file is made, so none can be left behind. X returns the
# program's status when it is not 0, and 1 with a line on standard error
# when what the program chose could not be run.

CLS() {
  command clear 2>/dev/null || printf '\033[H\033[2J'
}

cls() {
  CLS
}

# The folder of this script, for the example menu beside it (an install's
# share/doc/kestrilon/examples, or a checkout's examples/). Only bash and
# zsh can tell it; the program's own install prefix is tried as well.
_kestrilon_script=
if [ -n "${BASH_VERSION:-}" ]; then
  eval '_kestrilon_script=${BASH_SOURCE[0]:-}'
elif [ -n "${ZSH_VERSION:-}" ]; then
  eval '_kestrilon_script=${(%):-%x}'
fi
case $_kestrilon_script in
  */*) _kestrilon_script_dir=$(CDPATH= \cd -P -- "${_kestrilon_script%/*}" && pwd) || _kestrilon_script_dir= ;;
  ?*) _kestrilon_script_dir=$PWD ;;
  *) _kestrilon_script_dir= ;;
esac
unset _kestrilon_script

# The example menu to start from: the first that exists of the one beside
# this script, the one under the program's install prefix, the checkout's
# of a program built in build/NAME/ there, and the usual install places.
# Prints nothing when there is none.
_kestrilon_example() {
  local _kestrilon_bin _kestrilon_file
  _kestrilon_bin=$(command -v -- "${KESTRILON_BIN:-kestrilon}" 2>/dev/null) || _kestrilon_bin=
  for _kestrilon_file in \
    ${_kestrilon_script_dir:+"$_kestrilon_script_dir/../doc/kestrilon/examples/MENU.DAT"} \
    ${_kestrilon_script_dir:+"$_kestrilon_script_dir/../examples/MENU.DAT"} \
    ${_kestrilon_bin:+"${_kestrilon_bin%/*}/../share/doc/kestrilon/examples/MENU.DAT"} \
    ${_kestrilon_bin:+"${_kestrilon_bin%/*}/../../examples/MENU.DAT"} \
    /usr/share/doc/kestrilon/examples/MENU.DAT /usr/local/share/doc/kestrilon/examples/MENU.DAT; do
    if [ -f "$_kestrilon_file" ] && [ -r "$_kestrilon_file" ]; then
      printf '%s\n' "$_kestrilon_file"
      return 0
    fi
  done
  return 1
}

# cd without CDPATH, and without a cd function or alias of the user's (in
# bash and zsh, which have `builtin`).
_kestrilon_cd() {
  if [ -n "${BASH_VERSION:-}${ZSH_VERSION:-}" ]; then
    CDPATH= builtin cd -- "$1" 2>/dev/null
  else
    CDPATH= \cd -- "$1" 2>/dev/null
  fi
}

# Puts the example menu in folder $1 when it holds no menu yet, and says so.
_kestrilon_first_menu() {
  local _kestrilon_example_file
  [ -e "$1/MENU.DAT" ] || [ -e "$1/menu.dat" ] && return 0
  if ! _kestrilon_example_file=$(_kestrilon_example); then
    printf 'kestrilon: no %s, and no example menu to copy; write one (see man kestrilon)\n' "$1/MENU.DAT" >&2
    return 1
  fi
  command mkdir -p -- "$1" && command cp -- "$_kestrilon_example_file" "$1/MENU.DAT" || {
    printf 'kestrilon: cannot make %s\n' "$1/MENU.DAT" >&2
    return 1
  }
  printf 'kestrilon: your menu is %s, copied from the example; edit it with any text editor (man kestrilon tells the format)\n' \
    "$1/MENU.DAT" >&2
}

X() {
  local _kestrilon_home _kestrilon_here _kestrilon_status _kestrilon_bytes _kestrilon_body _kestrilon_again
  if [ -n "${KESTRILON_HOME:-}" ]; then
    _kestrilon_home=$KESTRILON_HOME
  elif [ -d "${HOME:-}/.kestrilon" ]; then
    _kestrilon_home=$HOME/.kestrilon
  else
    _kestrilon_home=${XDG_CONFIG_HOME:-${HOME:-}/.config}/kestrilon
  fi
  _kestrilon_first_menu "$_kestrilon_home" || return 1
  while :; do
    _kestrilon_here=$PWD
    if ! _kestrilon_cd "$_kestrilon_home"; then
      printf 'kestrilon: cannot go to the menu folder %s\n' "$_kestrilon_home" >&2
      return 1
    fi
    # A relative KESTRILON_HOME names one folder, wherever an entry that
    # ends in X has left the shell.
    _kestrilon_home=$PWD
    # The program's standard output stays this shell's (descriptor 4 keeps
    # it across the command substitution); only the hand-off, on
    # descriptor 3, goes into the pipe.
    _kestrilon_status=0
    {
      _kestrilon_bytes=$("${KESTRILON_BIN:-kestrilon}" --hand-off-fd 3 "$@" 3>&1 1>&4 4>&-) || _kestrilon_status=$?
    } 4>&1
    if ! _kestrilon_cd "$_kestrilon_here"; then
      printf 'kestrilon: cannot go back to %s; nothing was run\n' "$_kestrilon_here" >&2
      return 1
    fi
    # Only 0 means that this run chose something to run: after an error, a
    # break or a signal nothing runs.
    [ "$_kestrilon_status" -eq 0 ] || return "$_kestrilon_status"

    # The commands before the first line that is X alone, without CRs.
    _kestrilon_body=$(printf '%s\n' "$_kestrilon_bytes" | command tr -d '\r' |
      command sed '/^[[:blank:]]*[Xx][[:blank:]]*$/,$d')
    _kestrilon_again=$(printf '%s\n' "$_kestrilon_bytes" | command tr -d '\r' |
      command sed -n '/^[[:blank:]]*[Xx][[:blank:]]*$/{p;q;}')
    if [ -z "$_kestrilon_body" ]; then
      printf 'kestrilon: the program handed over no commands; nothing was run\n' >&2
      return 1
    fi
    _kestrilon_status=0
    eval "$_kestrilon_body" || _kestrilon_status=$?
    [ -n "$_kestrilon_again" ] || return "$_kestrilon_status"
  done
}

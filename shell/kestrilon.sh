# Kestrilon's calling script. Source it from the rc file of a POSIX shell
# (bash, zsh, dash, ...):
#
#     [ -r /usr/share/kestrilon/kestrilon.sh ] && . /usr/share/kestrilon/kestrilon.sh
#
# It defines
#   X        show the menu and, when the program ends with status 0, run the
#            commands it chose here in this shell, in the folder where X was
#            typed, so that a `cd` in an entry takes effect;
#   X ARG... run the program with those arguments in the menu folder
#            (X --check checks the menu) and return its status;
#   CLS, cls clear the screen (the first line of every batch file).
#
# Settings, all optional:
#   KESTRILON_HOME     the folder holding MENU.DAT (default: ~/.kestrilon when
#                      it exists, else ${XDG_CONFIG_HOME:-~/.config}/kestrilon,
#                      else the system's menu of $XDG_CONFIG_DIRS, by default
#                      /etc/xdg/kestrilon; a relative XDG_* value is ignored)
#   KESTRILON_BIN      the program (default: kestrilon, found on PATH)
#   KESTRILON_DRIVE_C  the folder that stands for drive C, where the launch
#                      writes C:AUTOEXE.BAT (default: the state folder,
#                      ${XDG_STATE_HOME:-~/.local/state}/kestrilon)
#   KESTRILON_PAUSE    on (default): when the command before a restarting X
#                      fails, show "[exit N]" and wait for Enter before the
#                      menu comes back; off: never wait; always: always wait
#
# The shell that sources this never changes its folder: the program runs in
# a subshell, in the state folder, reading the menu with --menu, so the
# batch files are written there and never beside the menu (which may be
# read-only). What runs is exactly the batch file this run of the program
# committed: the program hands its bytes over through a pipe
# (--hand-off-fd), and the batch file on disk is never looked for or
# opened here, so a file planted, replaced or removed in drive C's folder
# changes nothing. The CRs are stripped and the text runs in this shell. A
# command line that is X alone ends the batch file and starts the menu
# again, as running another batch file does in DOS, so the menu never nests
# inside itself; it starts from the folder where the entry's commands left
# the shell.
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

# _kestrilon_in_folder DIR COMMAND...: in a subshell of the caller's (a
# command substitution or a ( ) group), goes to DIR and replaces itself by
# COMMAND. The cd is the builtin one, without CDPATH, with its output
# thrown away and, in zsh, without the chpwd hooks, so nothing of the
# user's runs for it.
_kestrilon_in_folder() {
  CDPATH=
  if [ -n "${ZSH_VERSION:-}" ]; then
    builtin cd -q -- "$1" >/dev/null 2>&1 || return 1
  elif [ -n "${BASH_VERSION:-}" ]; then
    builtin cd -- "$1" >/dev/null 2>&1 || return 1
  else
    command cd -- "$1" >/dev/null 2>&1 || return 1
  fi
  shift
  exec "$@"
}

# The folder of this script, for the example menu beside it (an install's
# share/kestrilon, or a checkout's shell/). Only bash and zsh can tell it;
# the program's own install prefix is tried as well.
_kestrilon_script=
if [ -n "${BASH_VERSION:-}" ]; then
  eval '_kestrilon_script=${BASH_SOURCE[0]:-}'
elif [ -n "${ZSH_VERSION:-}" ]; then
  eval '_kestrilon_script=${(%):-%x}'
fi
case $_kestrilon_script in
  */*) _kestrilon_script_dir=$(_kestrilon_in_folder "${_kestrilon_script%/*}" pwd -P) || _kestrilon_script_dir= ;;
  ?*) _kestrilon_script_dir=$PWD ;;
  *) _kestrilon_script_dir= ;;
esac
unset _kestrilon_script

# _kestrilon_menu_in DIR: true when DIR holds a menu file, MENU.DAT in any
# letter case (the program finds it so). Prints its name.
_kestrilon_menu_in() {
  if [ -e "$1/MENU.DAT" ]; then
    printf 'MENU.DAT\n'
    return 0
  fi
  # awk reads the whole list, so ls never meets a closed pipe (pipefail).
  command ls -A -- "$1" 2>/dev/null |
    command awk 'tolower($0) == "menu.dat" && !found { print; found = 1 } END { exit !found }'
}

# The example menu to start from: the first that exists of the one beside
# this script, the one under the program's install prefix, the checkout's
# of a program built in build/NAME/ there, and the usual install places.
# Prints nothing when there is none.
_kestrilon_example() {
  local _kestrilon_bin _kestrilon_file
  _kestrilon_bin=$(command -v -- "${KESTRILON_BIN:-kestrilon}" 2>/dev/null) || _kestrilon_bin=
  for _kestrilon_file in \
    ${_kestrilon_script_dir:+"$_kestrilon_script_dir/MENU.DAT"} \
    ${_kestrilon_script_dir:+"$_kestrilon_script_dir/../examples/MENU.DAT"} \
    ${_kestrilon_bin:+"${_kestrilon_bin%/*}/../share/kestrilon/MENU.DAT"} \
    ${_kestrilon_bin:+"${_kestrilon_bin%/*}/../share/doc/kestrilon/examples/MENU.DAT"} \
    ${_kestrilon_bin:+"${_kestrilon_bin%/*}/../../examples/MENU.DAT"} \
    /usr/share/kestrilon/MENU.DAT /usr/local/share/kestrilon/MENU.DAT \
    /usr/share/doc/kestrilon/examples/MENU.DAT /usr/local/share/doc/kestrilon/examples/MENU.DAT; do
    if [ -f "$_kestrilon_file" ] && [ -r "$_kestrilon_file" ]; then
      printf '%s\n' "$_kestrilon_file"
      return 0
    fi
  done
  return 1
}

# The user's own menu folder, as an absolute path: KESTRILON_HOME (taken
# from the folder where X was typed when relative), else ~/.kestrilon when
# it exists, else $XDG_CONFIG_HOME/kestrilon (only an absolute value
# counts), else ~/.config/kestrilon.
_kestrilon_home() {
  local _kestrilon_config
  if [ -n "${KESTRILON_HOME:-}" ]; then
    case $KESTRILON_HOME in
      /*) printf '%s\n' "$KESTRILON_HOME" ;;
      .) printf '%s\n' "$PWD" ;;
      *) printf '%s\n' "$PWD/$KESTRILON_HOME" ;;
    esac
    return 0
  fi
  if [ -d "${HOME:-}/.kestrilon" ]; then
    printf '%s\n' "$HOME/.kestrilon"
    return 0
  fi
  case ${XDG_CONFIG_HOME:-} in
    /*) _kestrilon_config=$XDG_CONFIG_HOME ;;
    *) _kestrilon_config=${HOME:-}/.config ;;
  esac
  printf '%s\n' "$_kestrilon_config/kestrilon"
}

# The system's menu folder: the first kestrilon folder of $XDG_CONFIG_DIRS
# (default /etc/xdg; relative entries are ignored) that holds a menu.
_kestrilon_system_home() {
  local _kestrilon_dirs _kestrilon_dir
  _kestrilon_dirs=${XDG_CONFIG_DIRS:-/etc/xdg}:
  while [ -n "$_kestrilon_dirs" ]; do
    _kestrilon_dir=${_kestrilon_dirs%%:*}
    _kestrilon_dirs=${_kestrilon_dirs#*:}
    case $_kestrilon_dir in
      /*) _kestrilon_menu_in "$_kestrilon_dir/kestrilon" >/dev/null && {
        printf '%s\n' "$_kestrilon_dir/kestrilon"
        return 0
      } ;;
    esac
  done
  return 1
}

# The state folder, where the program runs and writes its batch files:
# $XDG_STATE_HOME/kestrilon (only an absolute value counts), else
# ~/.local/state/kestrilon. Made private when it does not exist.
_kestrilon_state() {
  local _kestrilon_folder
  case ${XDG_STATE_HOME:-} in
    /*) _kestrilon_folder=$XDG_STATE_HOME/kestrilon ;;
    *) _kestrilon_folder=${HOME:-}/.local/state/kestrilon ;;
  esac
  if ! [ -d "$_kestrilon_folder" ] && ! (umask 077 && command mkdir -p -- "$_kestrilon_folder"); then
    printf 'kestrilon: cannot make the state folder %s\n' "$_kestrilon_folder" >&2
    return 1
  fi
  printf '%s\n' "$_kestrilon_folder"
}

# Copies a menu into folder $1, which holds none: the system's menu folder
# $2 when given, else the example. Prints the line that says so, for X to
# show once the run is over.
_kestrilon_first_menu() {
  local _kestrilon_from
  if [ -n "${2:-}" ]; then
    _kestrilon_from=$2/$(_kestrilon_menu_in "$2")
  elif ! _kestrilon_from=$(_kestrilon_example); then
    printf 'kestrilon: no %s, and no example menu to copy; write one (see man kestrilon)\n' "$1/MENU.DAT" >&2
    return 1
  fi
  command mkdir -p -- "$1" && command cp -- "$_kestrilon_from" "$1/MENU.DAT" || {
    printf 'kestrilon: cannot make %s\n' "$1/MENU.DAT" >&2
    return 1
  }
  printf 'kestrilon: your menu is %s, copied from %s; edit it with X --edit or any text editor (man kestrilon tells the format)\n' \
    "$1/MENU.DAT" "$_kestrilon_from"
}

# _kestrilon_pause STATUS: before the menu comes back, shows a failed
# status and waits for Enter, as KESTRILON_PAUSE says.
_kestrilon_pause() {
  local _kestrilon_line
  case ${KESTRILON_PAUSE:-on} in
    off | OFF | Off) return 0 ;;
    always | ALWAYS | Always) ;;
    *) [ "$1" -ne 0 ] && [ "$1" -ne 130 ] || return 0 ;;
  esac
  if [ "$1" -ne 0 ]; then
    printf '[exit %s] Press Enter to return to the menu' "$1" >&2
  else
    printf 'Press Enter to return to the menu' >&2
  fi
  read -r _kestrilon_line || printf '\n' >&2
}

# _kestrilon_run_to_restart TEXT: runs TEXT (the commands before a
# restarting X) in this shell, so that Ctrl+C stops the running command and
# the rest, and returns 130, instead of leaving X. It must not be called
# on the left of || or &&, where bash runs no ERR trap. The trap is undone
# when the commands end: zsh restores the one it had (LOCAL_TRAPS), bash
# the one `trap -p` showed; dash, which cannot show its traps to X, is
# left with the default.
_kestrilon_run_to_restart() {
  # The commands see no positional parameters, as in the batch file.
  local _kestrilon_text
  _kestrilon_text=$1
  shift
  if [ -n "${ZSH_VERSION:-}" ]; then
    eval 'if [[ -o localtraps ]]; then trap "return 130" INT; else setopt localtraps; trap "return 130" INT; unsetopt localtraps; fi'
    eval "$_kestrilon_text"
    return
  fi
  local _kestrilon_int _kestrilon_err _kestrilon_status
  _kestrilon_int=
  _kestrilon_err=
  if [ -n "${BASH_VERSION:-}" ]; then
    _kestrilon_int=$(trap -p INT)
    _kestrilon_err=$(trap -p ERR)
  fi
  trap 'return 130' INT
  _kestrilon_run_text
  _kestrilon_status=$?
  trap - INT
  if [ -n "${BASH_VERSION:-}" ]; then
    trap - ERR
    eval "$_kestrilon_err"
  fi
  eval "$_kestrilon_int"
  return "$_kestrilon_status"
}

# Runs $_kestrilon_text in a function of its own, where a trap's return
# ends it. An interactive bash does not see the Ctrl+C that kills a command
# of its own process group; the command's status 130 tells it, through ERR.
_kestrilon_run_text() {
  [ -z "${BASH_VERSION:-}" ] || trap '[ "$?" -ne 130 ] || return 130' ERR
  eval "$_kestrilon_text"
}

X() {
  local _kestrilon_home _kestrilon_menu _kestrilon_system _kestrilon_state _kestrilon_told _kestrilon_status
  local _kestrilon_bytes _kestrilon_body _kestrilon_again _kestrilon_errexit
  _kestrilon_home=$(_kestrilon_home)
  _kestrilon_system=
  _kestrilon_told=
  if [ -z "${KESTRILON_HOME:-}" ] && ! _kestrilon_menu_in "$_kestrilon_home" >/dev/null &&
    _kestrilon_system=$(_kestrilon_system_home); then
    # No menu of the user's own: the system's, read where it is, unless
    # the user asks to edit it, which makes it the user's own first.
    if [ "${1:-}" = --edit ]; then
      _kestrilon_told=$(_kestrilon_first_menu "$_kestrilon_home" "$_kestrilon_system") || return 1
    else
      _kestrilon_home=$_kestrilon_system
    fi
  elif ! _kestrilon_menu_in "$_kestrilon_home" >/dev/null; then
    _kestrilon_told=$(_kestrilon_first_menu "$_kestrilon_home") || return 1
  fi
  _kestrilon_menu=$_kestrilon_home/$(_kestrilon_menu_in "$_kestrilon_home")

  # With arguments: the program alone, in the menu folder.
  if [ "$#" -gt 0 ]; then
    _kestrilon_status=0
    (_kestrilon_in_folder "$_kestrilon_home" "${KESTRILON_BIN:-kestrilon}" "$@") || _kestrilon_status=$?
    [ -z "$_kestrilon_told" ] || printf '%s\n' "$_kestrilon_told" >&2
    return "$_kestrilon_status"
  fi

  _kestrilon_state=$(_kestrilon_state) || return 1
  while :; do
    # Only what this run hands over counts: a program that could not be
    # started (standard output closed, say) leaves the status empty.
    _kestrilon_bytes=
    _kestrilon_status=
    # The program's standard output stays this shell's (descriptor 4 keeps
    # it across the command substitution); only the hand-off, on
    # descriptor 3, goes into the pipe. The folder change happens in the
    # substitution's subshell: this shell never leaves its folder.
    {
      _kestrilon_bytes=$(_kestrilon_in_folder "$_kestrilon_state" "${KESTRILON_BIN:-kestrilon}" \
        --menu "$_kestrilon_menu" --hand-off-fd 3 3>&1 1>&4 4>&-) && _kestrilon_status=0 || _kestrilon_status=$?
    } 4>&1 || :
    if [ -z "$_kestrilon_status" ]; then
      printf 'kestrilon: the program could not be started; nothing was run\n' >&2
      return 1
    fi
    # Only 0 means that this run chose something to run: after an error, a
    # break or a signal nothing runs.
    if [ "$_kestrilon_status" -ne 0 ]; then
      [ -z "$_kestrilon_told" ] || printf '%s\n' "$_kestrilon_told" >&2
      return "$_kestrilon_status"
    fi

    # The commands before the first line that is X alone, without CRs.
    _kestrilon_body=$(printf '%s\n' "$_kestrilon_bytes" | command tr -d '\r' |
      command sed '/^[[:blank:]]*[Xx][[:blank:]]*$/,$d')
    _kestrilon_again=$(printf '%s\n' "$_kestrilon_bytes" | command tr -d '\r' |
      command sed -n '/^[[:blank:]]*[Xx][[:blank:]]*$/{p;q;}')
    _kestrilon_bytes=
    # The shell is still in its folder; one removed while the menu was
    # open has no name any more (getcwd fails), and nothing runs there.
    if ! command env pwd -P >/dev/null 2>&1; then
      printf 'kestrilon: the folder where X was typed is gone; nothing was run\n' >&2
      return 1
    fi
    if [ -z "$_kestrilon_body" ]; then
      printf 'kestrilon: the program handed over no commands; nothing was run\n' >&2
      return 1
    fi
    _kestrilon_status=0
    if [ -z "$_kestrilon_again" ]; then
      eval "$_kestrilon_body" || _kestrilon_status=$?
      # Shown below what the commands printed, where it stays in sight.
      [ -z "$_kestrilon_told" ] || printf '%s\n' "$_kestrilon_told" >&2
      return "$_kestrilon_status"
    fi
    # The status of the command just before the restarting X. errexit
    # would end the shell on it, so it is off while the commands run.
    _kestrilon_errexit=
    case $- in *e*) _kestrilon_errexit=1 && set +e ;; esac
    _kestrilon_run_to_restart "$_kestrilon_body"
    _kestrilon_status=$?
    [ -z "$_kestrilon_errexit" ] || set -e
    _kestrilon_pause "$_kestrilon_status"
  done
}

# bash completion for kestrilon: its options, and file names after --check
# (both "--check FILE" and "--check=FILE"). Installed where bash-completion
# finds it; without bash-completion, source this file from ~/.bashrc.

_kestrilon() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]:-}
  # bash splits "--check=FILE" at the "=" into three words.
  local before_prev=""
  [ "$COMP_CWORD" -ge 2 ] && before_prev=${COMP_WORDS[COMP_CWORD - 2]}
  if [ "$cur" = "=" ] && [ "$prev" = "--check" ]; then
    cur=""
    prev="--check"
  elif [ "$prev" = "=" ] && [ "$before_prev" = "--check" ]; then
    prev="--check"
  fi

  if [ "$prev" = "--check" ]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
  fi
  case $cur in
    -*) mapfile -t COMPREPLY < <(compgen -W "-h --help -V --version --check" -- "$cur") ;;
    *) COMPREPLY=() ;;
  esac
  return 0
}
complete -F _kestrilon kestrilon

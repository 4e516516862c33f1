# bash completion for kestrilon: its options, file names after --check,
# --menu and --hand-off-file (both "--option FILE" and "--option=FILE"). Installed where
# bash-completion finds it; without bash-completion, source this file from
# ~/.bashrc.

_kestrilon() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]:-}
  # bash splits "--check=FILE" at the "=" into three words.
  local before_prev=""
  [ "$COMP_CWORD" -ge 2 ] && before_prev=${COMP_WORDS[COMP_CWORD - 2]}
  if [ "$cur" = "=" ] && [[ $prev == --* ]]; then
    cur=""
  elif [ "$prev" = "=" ]; then
    prev=$before_prev
  fi

  case $prev in
    --check | --menu | --hand-off-file)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
    --hand-off-fd)
      # A descriptor number: nothing to offer.
      COMPREPLY=()
      return 0
      ;;
  esac
  case $cur in
    -*) mapfile -t COMPREPLY < <(compgen -W "-h --help -V --version --check --edit --menu --hand-off-fd --hand-off-file" -- "$cur") ;;
    *) COMPREPLY=() ;;
  esac
  return 0
}
complete -F _kestrilon kestrilon

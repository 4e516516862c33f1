#!/usr/bin/env bash
# Shell completion of kestrilon's options and of the file after --check,
# --menu and --hand-off-file, as installed from shell/completion/:
#   - bash: the completion function called as bash calls it, with the words
#     split the way bash splits them ("--check=FILE" is three words);
#   - zsh: Tab pressed in a real interactive zsh in tmux, with compinit
#     loading the completion from its folder.
# Run as: bash tests/e2e/completion_test.sh <kestrilon-binary> <source-dir>
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

COMPLETION="$KSRC/shell/completion"
DIR=$(case_dir files)
: >"$DIR/MENU.DAT"
: >"$DIR/menu-two.dat"
: >"$DIR/notes.txt"
mkdir "$DIR/menus"

# bash: the words of the command line (the last one is being completed),
# then the completions expected, sorted and joined by spaces.
bash_case() {
  local words=$1 want=$2 got
  got=$(cd "$DIR" && bash --norc --noprofile -c '
    . "$1"
    read -ra COMP_WORDS <<<"$2"
    # A trailing space means a new, empty word is being completed.
    case $2 in *" ") COMP_WORDS+=("") ;; esac
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    complete -p kestrilon >/dev/null || { echo "not registered"; exit; }
    _kestrilon kestrilon "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " " -' _ "$COMPLETION/kestrilon.bash" "$words")
  if [ "$got" = "$want" ]; then
    pass "bash: '$words' completes to '$want'"
  else
    fail "bash: '$words' completes to '$got', want '$want'"
  fi
}

while IFS='|' read -r -u 3 words want; do
  [ -n "$words" ] || continue
  bash_case "$words" "$want"
done 3<<'EOF_CASES'
kestrilon -|--check --edit --hand-off-fd --hand-off-file --help --menu --version -V -h
kestrilon --|--check --edit --hand-off-fd --hand-off-file --help --menu --version
kestrilon --e|--edit
kestrilon --menu m|menu-two.dat menus
kestrilon --menu = M|MENU.DAT
kestrilon --menu x.dat --ch|--check
kestrilon --hand|--hand-off-fd --hand-off-file
kestrilon --hand-off-file n|notes.txt
kestrilon --hand-off-file = |MENU.DAT menu-two.dat menus notes.txt
kestrilon --hand-off-fd |
kestrilon --hand-off-fd = |
kestrilon --ch|--check
kestrilon --v|--version
kestrilon --check M|MENU.DAT
kestrilon --check m|menu-two.dat menus
kestrilon --check |MENU.DAT menu-two.dat menus notes.txt
kestrilon --check = |MENU.DAT menu-two.dat menus notes.txt
kestrilon --check = n|notes.txt
kestrilon M|
EOF_CASES

# zsh: LINE typed, Tab pressed, the prompt line then reads WANT.
zsh_case() {
  local line=$1 want=$2 got end
  keys zsh C-u
  keys zsh -l "$line"
  keys zsh Tab
  end=$(deadline 5)
  while :; do
    got=$(pane_text zsh | grep '^% ' | tail -1 | sed 's/ *$//')
    [ "$got" = "% $want" ] && break
    in_time "$end" || break
    sleep 0.05
  done
  if [ "$got" = "% $want" ]; then
    pass "zsh: '$line' Tab gives '$want'"
  else
    fail "zsh: '$line' Tab gives '${got#% }', want '$want'"
  fi
}

if command -v zsh >/dev/null; then
  t -f /dev/null new-session -d -s zsh -x 80 -y 25 -c "$DIR" \
    "exec env -i TERM=\"\$TERM\" HOME=$(printf %q "$DIR") PATH=$(printf %q "$PATH") PS1='%% ' zsh -f"
  keys zsh "fpath=($(printf %q "$COMPLETION") \$fpath); autoload -U compinit; compinit -u -D; clear" Enter
  wait_text zsh "% " 5 || fail "zsh: no prompt"
  while IFS='|' read -r -u 3 line want; do
    [ -n "$line" ] || continue
    zsh_case "$line" "$want"
  done 3<<'EOF_CASES'
kestrilon --ch|kestrilon --check=
kestrilon --vers|kestrilon --version
kestrilon --check=MEN|kestrilon --check=MENU.DAT
kestrilon --check MEN|kestrilon --check MENU.DAT
kestrilon --check no|kestrilon --check notes.txt
kestrilon --hand-off-fi|kestrilon --hand-off-file=
kestrilon --hand-off-file=no|kestrilon --hand-off-file=notes.txt
kestrilon --ed|kestrilon --edit
kestrilon --menu=MEN|kestrilon --menu=MENU.DAT
kestrilon --menu no|kestrilon --menu notes.txt
EOF_CASES
  stop zsh
else
  skip "zsh: not installed"
fi

e2e_finish

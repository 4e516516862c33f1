#!/usr/bin/env bash
# Bytes a terminal sends, written to the program in one go (tmux send-keys
# -H): a terminal's replies are never typed, neither at the menu nor at the
# prompt; a byte that is no UTF-8 costs that byte alone, and the keys after
# it (Enter included) still count; only CR is Enter, LF is not.
source "$(dirname "$0")/lib.sh"

ECHO_LINE='echo Type X to Return to Main Menu\r\n'
QUIT_FILE='cls\r\necho Type X to return to Main Menu\r\n'
UTF8=(-- env LC_ALL=C.UTF-8)

# hex PRINTF-FORMAT: the bytes as send-keys -H takes them.
hex() { printf "$1" | od -An -tx1 -v; }

# raw NAME PRINTF-FORMAT: the bytes, in one write.
raw() {
  # shellcheck disable=SC2046
  keys "$1" -H $(hex "$2")
}

# A menu whose entry 1 asks for a parameter and entry 2 does not.
prompt_menu() { printf 'Edit-,nano,X\nList,ls\n' >"$1"; }

# at_prompt NAME DIR: starts the program and brings up entry 1's prompt.
at_prompt() {
  prompt_menu "$2/MENU.DAT"
  start "$1" "$2" "${UTF8[@]}" || return 1
  wait_screen "$1" 20 -- --menu "$2/MENU.DAT" || { fail "$1: menu screen differs"; return 1; }
  keys "$1" Enter
  wait_text "$1" "nano? " 5 || { fail "$1: no prompt"; return 1; }
}

# name | bytes typed at the prompt in one write (printf) | the command in
# the batch file (printf)
while IFS="|" read -r -u 3 name typed command; do
  DIR=$(case_dir "$name")
  if at_prompt "$name" "$DIR"; then
    raw "$name" "$typed"
    if check_exit "$name" 0 10; then
      before=$FAILURES
      check_file "$DIR/AUTOEXE.BAT" "CLS\r\n$command\r\nX\r\n$ECHO_LINE"
      [ "$FAILURES" = "$before" ] && pass "$name"
    fi
  fi
  stop "$name"
done 3<<'EOF'
bad-byte|caf\351 notes.txt\r|nano caf\357\277\275 notes.txt
bad-byte-then-enter|ab\351\r|nano ab\357\277\275
osc-reply-at-prompt|ab\033]11;rgb:0000/0000/0000\033\\cd\r|nano abcd
bel-reply-at-prompt|ab\033]10;rgb:ffff/ffff/ffff\007cd\r|nano abcd
dcs-reply-at-prompt|x\033P1$r0m\033\\y\r|nano xy
unknown-csi-at-prompt|p\033[?62;1;6cq\r|nano pq
lf-at-prompt|ab\ncd\r|nano abcd
EOF

# At the menu a reply does not quit (its leading Esc is no key), and LF
# does not launch: the next key still moves the highlight.
while IFS="|" read -r -u 3 name reply; do
  DIR=$(case_dir "$name")
  prompt_menu "$DIR/MENU.DAT"
  if start "$name" "$DIR" "${UTF8[@]}"; then
    wait_screen "$name" 20 -- --menu "$DIR/MENU.DAT" || fail "$name: menu screen differs"
    raw "$name" "$reply"
    keys "$name" Down
    if wait_screen "$name" 10 -- --menu "$DIR/MENU.DAT" --select 2; then
      pass "$name: the menu took no key from it"
    else
      fail "$name: afterwards the menu did not move to entry 2"
    fi
    keys "$name" Escape
    check_exit "$name" 0 10 && check_file "$DIR/autoexe.bat" "$QUIT_FILE"
    [ -e "$DIR/AUTOEXE.BAT" ] && fail "$name: an entry was launched"
  fi
  stop "$name"
done 3<<'EOF'
osc-reply-at-menu|\033]11;rgb:0000/0000/0000\033\\
dcs-reply-at-menu|\033P1+r544e=787465726d\033\\
apc-reply-at-menu|\033_Gi=1;OK\033\\
lf-at-menu|\n
EOF

e2e_finish

#!/usr/bin/env bash
# Keys against the real binary: the arrows, the quick search, F1 and back,
# Enter (with and without the parameter prompt) and Esc with their batch
# files, byte for byte.
source "$(dirname "$0")/lib.sh"

# 30 entries. Titles beginning with G: entries 5, 7, 20 (Gold) and 21 (GOLD);
# typed keys are upper-cased, titles are compared as stored.
make_keys_menu() {
  python3 - "$1" <<'EOF'
import sys
titles = ["Alpha,echo alpha", "Bravo,echo one,,cd /tmp,X", "Charlie", "Edit-,nano",
          "Golf", "Echo", "Gamma"] + ["Item %02d" % i for i in range(8, 20)] + \
         ["Gold", "GOLD"] + ["Item %02d" % i for i in range(22, 31)]
assert len(titles) == 30
with open(sys.argv[1], "wb") as f:
    f.write(b"".join(t.encode() + b"\r\n" for t in titles))
EOF
}

# Each step: the key, then the entry that must be highlighted. A step that
# must not move waits a little, so that the next key is not taken with it.
dir=$(case_dir moves)
make_keys_menu "$dir/MENU.DAT"
start moves "$dir"
wait_screen moves -- --menu "$dir/MENU.DAT" || fail "moves: first screen"
before=1
while read -r -u 3 key want; do
  keys moves "$key"
  [ "$want" = "$before" ] && sleep 0.3
  expected=(--menu "$dir/MENU.DAT" --select "$want")
  [ "$want" = help ] && expected=(--help-screen)
  if wait_screen moves 5 -- "${expected[@]}"; then
    pass "moves: $key from $before selects $want"
  else
    fail "moves: $key from $before does not select $want"
  fi
  before=$want
done 3<<'EOF'
Down 2
Up 1
Up 1
Left 1
Right 13
Up 12
Down 13
Right 25
Right 25
Down 26
Down 27
Down 28
Down 29
Down 30
Down 30
Left 18
Right 30
Left 18
Left 6
Left 6
g 7
g 20
g 21
g 1
g 5
o 21
x 1
F1 help
x 1
EOF
stop moves

# Enter and Esc. Each case: name | keys before the final key (space
# separated, "-" for none) | final key | expected file | its bytes.
EXPECT_ECHO='echo Type X to Return to Main Menu\r\n'
while IFS='|' read -r -u 3 name before final file bytes; do
  dir=$(case_dir "$name")
  make_keys_menu "$dir/MENU.DAT"
  [ "$name" = existing-lower-case ] && printf 'old\r\n' >"$dir/autoexe.bat"
  start "$name" "$dir" || continue
  wait_screen "$name" -- --menu "$dir/MENU.DAT" || fail "$name: first screen"
  if [ "$before" != "-" ]; then
    for key in $before; do
      keys "$name" "$key"
      sleep 0.3
    done
  fi
  if [ "$name" = prompt ]; then
    wait_text "$name" "nano? " 5 || fail "prompt: no \"nano? \" on screen"
    keys "$name" -l "notes.txt"
  fi
  t0=$(date +%s%N)
  keys "$name" "$final"
  if check_exit "$name" 0 5; then
    ms=$((($(date +%s%N) - t0) / 1000000))
    pass "$name: $final ends with status 0 after ${ms} ms"
    [ "$final" = Escape ] && [ "$ms" -ge 1000 ] && fail "$name: a lone Esc took ${ms} ms"
  fi
  check_file "$dir/$file" "$bytes"
  others=$(cd "$dir" && ls -A | grep -v -x -e MENU.DAT -e "$file")
  [ -z "$others" ] || fail "$name: other files left: $others"
  stop "$name"
done 3<<EOF
plain|Down|Enter|AUTOEXE.BAT|CLS\r\necho one\r\n,cd /tmp\r\nX\r\n$EXPECT_ECHO
no-commands|Down Down|Enter|AUTOEXE.BAT|CLS\r\n$EXPECT_ECHO
prompt|e Enter|Enter|AUTOEXE.BAT|CLS\r\nnano notes.txt\r\n$EXPECT_ECHO
existing-lower-case|-|Enter|autoexe.bat|CLS\r\necho alpha\r\n$EXPECT_ECHO
quit|Down|Escape|autoexe.bat|cls\r\necho Type X to return to Main Menu\r\n
EOF

# 600 characters pasted at the prompt, then Enter: the first 255 are the
# answer, and the menu ends without a beep per extra key (which took 20 s).
name=paste
dir=$(case_dir "$name")
make_keys_menu "$dir/MENU.DAT"
if start "$name" "$dir"; then
  wait_screen "$name" -- --menu "$dir/MENU.DAT" || fail "$name: first screen"
  keys "$name" e Enter
  wait_text "$name" "nano? " 5 || fail "$name: no prompt"
  keys "$name" -l "$(printf 'p%.0s' $(seq 600))"
  keys "$name" Enter
  check_exit "$name" 0 10 && pass "$name: answered, status 0"
  check_file "$dir/AUTOEXE.BAT" "CLS\r\nnano $(printf 'p%.0s' $(seq 255))\r\n$EXPECT_ECHO"
fi
stop "$name"

# LINES and COLUMNS exported for some other terminal: the window's real
# size (80 x 25 here) wins, so the menu stands where it belongs.
name=lines-columns
dir=$(case_dir "$name")
make_keys_menu "$dir/MENU.DAT"
if start "$name" "$dir" -- LINES=200 COLUMNS=300; then
  wait_screen "$name" -- --menu "$dir/MENU.DAT" && pass "$name: the real size wins" ||
    fail "$name: the menu is not drawn for 80 x 25"
  keys "$name" Escape
  check_exit "$name" 0 5
fi
stop "$name"

# An invalid ESCDELAY is ignored: an Esc followed half a second later by
# "[B" is a lone Esc (the 25 ms default), not the start of a Down arrow
# (which a one-second wait would make it). A slower machine only makes
# the gap longer, so the check cannot turn false for want of speed.
for value in abc -5; do
  name="escdelay$value"
  dir=$(case_dir "$name")
  make_keys_menu "$dir/MENU.DAT"
  start "$name" "$dir" -- "ESCDELAY=$value" || continue
  wait_screen "$name" -- --menu "$dir/MENU.DAT" || fail "$name: first screen"
  keys "$name" Escape
  sleep 0.5
  keys "$name" -l "[B"
  check_exit "$name" 0 5 && pass "$name: Esc alone quits"
  check_file "$dir/autoexe.bat" 'cls\r\necho Type X to return to Main Menu\r\n'
  stop "$name"
done

e2e_finish

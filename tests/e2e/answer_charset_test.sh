#!/usr/bin/env bash
# No character is dropped from the typed answer, nor changed into another:
# in a locale whose character set is neither UTF-8 nor code page 437
# (ISO-8859-1, built into a private locale folder), a key beyond ASCII would
# reach the shell as a different character, so the prompt refuses it with
# its beep and the batch file holds only what was taken. In a UTF-8 locale
# the same characters go in as UTF-8. The bytes are typed raw (tmux
# send-keys -H), as the terminal of that locale sends them.
source "$(dirname "$0")/lib.sh"

launch_echo='echo Type X to Return to Main Menu\r\n'

# type_answer NAME WORD...: Enter on the entry, then the keys: a word of
# pairs of hex digits is raw bytes sent together, any other word literal
# text; then Enter.
type_answer() {
  local name=$1 word
  shift
  wait_text "$name" "Ed-" || { fail "$name: no menu"; return 1; }
  keys "$name" Enter
  wait_text "$name" "edit? " || { fail "$name: no prompt"; return 1; }
  for word in "$@"; do
    if [[ $word =~ ^([0-9a-f][0-9a-f])+$ ]]; then
      # shellcheck disable=SC2046
      keys "$name" -H $(sed 's/../& /g' <<<"$word")
    else
      keys "$name" -l "$word"
    fi
    sleep 0.2  # longer than a refusal beep: each refusal beeps
  done
  keys "$name" Enter
}

# --- UTF-8: é and Ã go in as their UTF-8.
dir=$(case_dir utf8)
printf 'Ed-,edit\r\n' >"$dir/MENU.DAT"
case_failures=$FAILURES
if start utf8 "$dir" -- LC_ALL=C.UTF-8; then
  type_answer utf8 a c3a9 b c383 c
  check_exit utf8 0 && check_file "$dir/AUTOEXE.BAT" "CLS\r\nedit a\303\251b\303\203c\r\n$launch_echo"
  [ "$FAILURES" -eq "$case_failures" ] && pass "UTF-8: the characters beyond ASCII went in as UTF-8"
fi
stop utf8

locales="$TMPROOT/locales"
mkdir -p "$locales"
if ! command -v localedef >/dev/null || [ ! -e /usr/share/i18n/locales/en_US ] ||
   ! localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  skip "cannot build an ISO-8859-1 locale (localedef and the en_US source are needed)"
  e2e_finish
  exit
fi

# --- ISO-8859-1: é (0xE9, in code page 437 as 0x82) and Ã (0xC3, not in
# code page 437) are refused, each with the beep; the rest is kept.
dir=$(case_dir latin1)
printf 'Ed-,edit\r\n' >"$dir/MENU.DAT"
case_failures=$FAILURES
if start latin1 "$dir" -- "LOCPATH=$locales" LC_ALL=en_US.ISO-8859-1 KESTRILON_SOUND="wav:$dir/sound.wav"; then
  type_answer latin1 a e9 b c3 c
  if check_exit latin1 0; then
    check_file "$dir/AUTOEXE.BAT" "CLS\r\nedit abc\r\n$launch_echo"
    # The prompt's tone (864 Hz), then one refusal beep (800 Hz) per key.
    beeps=$(python3 "$E2E_DIR/wav_tones.py" "$dir/sound.wav" | grep -c ' 800\.[0-9]*:' || true)
    [ "$beeps" = 2 ] || fail "latin1: $beeps refusal beeps, want 2: $(python3 "$E2E_DIR/wav_tones.py" "$dir/sound.wav")"
  fi
  [ "$FAILURES" -eq "$case_failures" ] &&
    pass "ISO-8859-1: the keys the shell would read as other characters were refused with the beep, the rest kept"
fi
stop latin1

e2e_finish

#!/usr/bin/env bash
# The hand-off options against the real binary: the bytes handed over equal
# the batch file committed on disk (launch and quit, both spellings of both
# options); nothing is handed over when the run does not end with status 0;
# a place that cannot take the bytes is refused before the menu shows.
source "$(dirname "$0")/lib.sh"

# bytes_equal NAME GOT WANT: the two files hold the same bytes.
bytes_equal() {
  cmp -s "$2" "$3" || fail "$1: handed $(od -c "$2" | head -3), on disk $(od -c "$3" | head -3)"
}

dir=$(case_dir handoff)
printf 'Editor-,edit,X\r\nList,ls -l\r\n' >"$dir/MENU.DAT"

# --- A launch and a quit, each form of each option.
for form in fd fd= file file=; do
  name="hand-off-$form"
  handed="$TMPROOT/$name.handed"
  : >"$handed" && chmod 600 "$handed"
  case $form in
    fd) PRE_EXEC="exec 3>|$(printf %q "$handed"); " && args=(--hand-off-fd 3) ;;
    fd=) PRE_EXEC="exec 7>|$(printf %q "$handed"); " && args=(--hand-off-fd=7) ;;
    file) PRE_EXEC= && args=(--hand-off-file "$handed") ;;
    file=) PRE_EXEC= && args=("--hand-off-file=$handed") ;;
  esac
  rm -f "$dir"/[Aa][Uu][Tt][Oo][Ee][Xx][Ee].[Bb][Aa][Tt]
  PRE_EXEC=$PRE_EXEC start "$name" "$dir" -- {} "${args[@]}" || continue
  wait_text "$name" "Editor-" || fail "$name: the menu did not show"
  if [ "${form#file}" = "$form" ]; then
    keys "$name" Enter
    wait_text "$name" "edit? " || fail "$name: no prompt"
    keys "$name" "Bob's *.txt" Enter
    if check_exit "$name" 0 && bytes_equal "$name" "$handed" "$dir/AUTOEXE.BAT"; then
      if grep -qxF "edit 'Bob'\''s' '*.txt'"$'\r' "$handed"; then
        pass "$name: the launch file's bytes were handed over"
      else
        fail "$name: the answer was not quoted: $(od -c "$handed" | head -4)"
      fi
    fi
  else
    keys "$name" Escape
    check_exit "$name" 0 && bytes_equal "$name" "$handed" "$dir/autoexe.bat" &&
      [ -s "$handed" ] && pass "$name: the quit file's bytes were handed over"
  fi
  stop "$name"
done
unset PRE_EXEC

# --- A run that ends otherwise hands over nothing, and leaves the file as it was.
name=failed
handed="$TMPROOT/$name.handed"
printf 'untouched' >"$handed" && chmod 600 "$handed"
mkdir -p "$dir/empty"
start "$name" "$dir/empty" -- {} --hand-off-file "$handed" ">$TMPROOT/$name.out" || true
check_exit "$name" 53 && [ "$(cat "$handed")" = untouched ] && pass "$name: status 53, nothing handed over"
stop "$name"

name=break
handed="$TMPROOT/$name.handed"
: >"$handed" && chmod 600 "$handed"
start "$name" "$dir" -- {} --hand-off-file "$handed" || true
wait_text "$name" "Editor-" || fail "$name: the menu did not show"
keys "$name" Enter
wait_text "$name" "edit? " || fail "$name: no prompt"
keys "$name" abc C-c
wait_text "$name" "Hit any key" 5 || fail "$name: no break report"
sleep 0.5
keys "$name" x
check_exit "$name" 130 && [ ! -s "$handed" ] && pass "$name: Ctrl+C at the prompt, nothing handed over"
stop "$name"

# --- Places that cannot take the bytes: refused at once with status 2, before
# any terminal is needed (standard input is not one here).
private="$TMPROOT/private" && : >"$private" && chmod 600 "$private"
shared="$TMPROOT/shared" && : >"$shared" && chmod 644 "$shared"
ln -s "$private" "$TMPROOT/link"
while IFS='|' read -r what args message; do
  # shellcheck disable=SC2086
  out=$(cd "$dir" && "$KBIN" $args 2>&1 </dev/null 9>&-)
  status=$?
  if [ "$status" = 2 ] && [ "${out#*"$message"}" != "$out" ]; then
    pass "refused: $what"
  else
    fail "$what: status $status, message: $out"
  fi
done <<CASES
a closed descriptor|--hand-off-fd 9|not a descriptor open for writing
not a number|--hand-off-fd=three|takes a descriptor number
no value|--hand-off-fd|needs a value
a missing file|--hand-off-file $TMPROOT/missing|No such file
a file others can read|--hand-off-file=$shared|not a private file
a symbolic link|--hand-off-file $TMPROOT/link|Too many levels
two hand-offs|--hand-off-file $private --hand-off-fd 1|only one hand-off option
CASES
[ -e "$TMPROOT/missing" ] && fail "the missing hand-off file was created"

e2e_finish

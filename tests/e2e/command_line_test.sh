#!/usr/bin/env bash
# The command line of the real binary: each option's spellings, its exit
# status, and what goes to standard output and standard error. --check
# answers by its status: 0 for a file that reads cleanly, 1 when it warned,
# the error's number when it cannot read the file, 2 when misused. The
# example menu passes its own check.
# Run as: bash tests/e2e/command_line_test.sh <kestrilon-binary> <source-dir>
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

DIR=$(case_dir files)
VERSION=$(sed -n 's/^project(kestrilon VERSION \([0-9.]*\).*/\1/p' "$KSRC/CMakeLists.txt")
printf 'Alpha,echo a\r\nBRAVO,echo b\r\n' >"$DIR/MENU.DAT"
printf 'Alpha,echo a\nBRAVO-,vi,X\n' >"$DIR/unix.dat"
python3 -c 'import sys; sys.stdout.write("".join("ENTRY %02d,echo %d\r\n" % (i, i) for i in range(1, 62)))' >"$DIR/sixty-one.dat"
python3 -c 'import sys; sys.stdout.write("".join("ENTRY %02d,echo %d\r\n" % (i, i) for i in range(1, 61)))' >"$DIR/sixty.dat"
printf 'Alpha\r\nA title of twenty ch\r\n' >"$DIR/long-title.dat"
printf 'Alpha\r\nlower\r\n' >"$DIR/lower.dat"
# The traps --check names, one entry each.
printf '%s\r\n' 'Alpha,ls' 'EDIT CONFIG-,X' 'GREP-,git grep -n,read -r _,X' "COLUMNS,awk -F, '{print \$1}' notes" \
  'MANY,1,2,3,4,5,6,7,8,9,10,11' "$(printf 'TAB\tKEY,ls')" 'Search Text-,grep -rn,X' 'NOTHING' >"$DIR/traps.dat"
: >"$DIR/empty.dat"
mkdir "$DIR/folder"
mkdir "$DIR/sub" && cp "$DIR/MENU.DAT" "$DIR/sub/menu.dat"
printf 'Alpha\r\n' >"$DIR/unreadable.dat"
chmod 000 "$DIR/unreadable.dat"
AS=()
if [ "$(id -u)" = 0 ]; then
  # Root reads any file: that case runs as nobody.
  if command -v setpriv >/dev/null; then
    chmod 755 "$TMPROOT" "$DIR"
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
fi

# run ARGS...: runs the binary in $DIR; sets OUT, ERR and STATUS.
run() {
  local prefix=()
  [ "${1:-}" = "--as-other" ] && { shift; prefix=("${AS[@]+"${AS[@]}"}"); }
  OUT=$(cd "$DIR" && "${prefix[@]+"${prefix[@]}"}" "$KBIN" "$@" 2>"$TMPROOT/err" </dev/null)
  STATUS=$?
  ERR=$(cat "$TMPROOT/err")
}

# arguments | status | a phrase standard output holds | a phrase standard
# error holds ("-" for none: then that stream must be empty). Arguments are
# split at spaces.
while IFS='|' read -r -u 3 args status out err; do
  [ -n "$args" ] || continue
  as=()
  case $args in
    "as-other "*)
      args=${args#as-other }
      if [ ${#AS[@]} -eq 0 ] && [ "$(id -u)" = 0 ]; then skip "$args: root and no setpriv"; continue; fi
      as=(--as-other)
      ;;
  esac
  read -ra words <<<"$args"
  run "${as[@]+"${as[@]}"}" "${words[@]}"
  problems=()
  [ "$STATUS" = "$status" ] || problems+=("status $STATUS, want $status")
  if [ "$out" = "-" ]; then
    [ -z "$OUT" ] || problems+=("standard output not empty: ${OUT:0:80}")
  else
    grep -qF -- "${out//@VERSION@/$VERSION}" <<<"$OUT" || problems+=("no \"$out\" in standard output: ${OUT:0:200}")
  fi
  if [ "$err" = "-" ]; then
    [ -z "$ERR" ] || problems+=("standard error not empty: ${ERR:0:200}")
  else
    grep -qF -- "${err//@DIR@/$DIR}" <<<"$ERR" || problems+=("no \"$err\" in standard error: ${ERR:0:200}")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    pass "kestrilon $args: status $status"
  else
    fail "kestrilon $args: $(printf '%s; ' "${problems[@]}")"
  fi
done 3<<'EOF_CASES'
--check|0|0 warnings|-
--check MENU.DAT|0|2 entries|-
--check=MENU.DAT|0|2 entries|-
--check sub/MENU.DAT|0|sub/MENU.DAT|-
--check=unix.dat|0|asks for a parameter|-
--check=empty.dat|0|0 entries|-
--check sixty.dat|0|60 entries|-
--check sixty-one.dat|1|61 lines; only the first 60|-
--check=sixty-one.dat|1|1 warning|-
--check long-title.dat|1|20 characters|-
--check lower.dat|1|lower-case|-
--check traps.dat|1|7 warnings|-
--check traps.dat|1|the answer is appended to the title and will not reach a command|-
--check traps.dat|1|whose "read" reads input or ignores its words|-
--check traps.dat|1|a comma after the option "-F" cuts a command in two|-
--check traps.dat|1|after field 10 is dropped|-
--check traps.dat|1|the title holds a tab|-
--check traps.dat|1|typing finds the title by its first letter only|-
--check traps.dat|1|the entry has no command|-
--check missing.dat|53|-|kestrilon: cannot read ./missing.dat: No such file or directory
--check=missing.dat|53|-|cannot read ./missing.dat
--check nowhere/MENU.DAT|53|-|cannot read nowhere/MENU.DAT
--check folder|75|-|cannot read ./folder: Is a directory
as-other --check unreadable.dat|70|-|cannot read ./unreadable.dat: Permission denied
--check=|2|-|needs a file name
--check MENU.DAT lower.dat|2|-|one file at most
--check=MENU.DAT lower.dat|2|-|one file at most
--version|0|kestrilon @VERSION@|-
-V|0|MIT licence|-
-h|0|--check=FILE|-
--help|0|-V, --version|-
--help|0|menu folder|-
--edit --check|2|-|does not go with it
--menu|2|-|--menu needs a value
--menu=|2|-|--menu= needs a file name
--verbose|2|-|unknown option '--verbose'
-x|2|-|unknown option '-x'
EOF_CASES

# The two spellings of --version print the same two lines: the version and
# the licence.
run --version
long=$OUT
run -V
if [ "$OUT" = "$long" ] && [ "$(wc -l <<<"$OUT")" = 2 ] && [[ $(sed -n 2p <<<"$OUT") == *licence* ]]; then
  pass "-V and --version: the version and the licence line"
else
  fail "-V and --version differ or are not two lines: $(printf %q "$OUT") / $(printf %q "$long")"
fi

# --help names this machine's places: the menu folder X reads (here as
# KESTRILON_HOME names it, else the default under HOME) and a calling
# script that exists (this build's checkout's, as nothing is installed
# beside it).
help_place() { sed -n "s/^  $1  *//p" <<<"$OUT"; }
OUT=$(cd "$DIR" && KESTRILON_HOME=menus "$KBIN" --help)
if [ "$(help_place 'menu folder')" = "$DIR/menus" ]; then
  pass "--help: the menu folder of KESTRILON_HOME, made absolute"
else
  fail "--help: menu folder $(help_place 'menu folder'), want $DIR/menus"
fi
for config in "-u XDG_CONFIG_HOME" "XDG_CONFIG_HOME=relative" "XDG_CONFIG_HOME=$DIR/xdg"; do
  want=$DIR/.config/kestrilon
  [ "$config" = "XDG_CONFIG_HOME=$DIR/xdg" ] && want=$DIR/xdg/kestrilon
  # shellcheck disable=SC2086  # the setting is one or two words
  OUT=$(cd "$DIR" && env -u KESTRILON_HOME $config HOME="$DIR" "$KBIN" --help)
  if [ "$(help_place 'menu folder')" = "$want" ]; then
    pass "--help: the menu folder under HOME with $config"
  else
    fail "--help: menu folder $(help_place 'menu folder') with $config, want $want"
  fi
done
# The state folder, as X chooses it: a relative XDG_STATE_HOME is ignored.
for state in "-u XDG_STATE_HOME" "XDG_STATE_HOME=relative" "XDG_STATE_HOME=$DIR/state"; do
  want=$DIR/.local/state/kestrilon
  [ "$state" = "XDG_STATE_HOME=$DIR/state" ] && want=$DIR/state/kestrilon
  # shellcheck disable=SC2086  # the setting is one or two words
  OUT=$(cd "$DIR" && env $state HOME="$DIR" "$KBIN" --help)
  [ "$(help_place 'state folder')" = "$want" ] && pass "--help: the state folder with $state" ||
    fail "--help: state folder $(help_place 'state folder') with $state, want $want"
done
mkdir "$DIR/.kestrilon"
OUT=$(cd "$DIR" && env -u KESTRILON_HOME HOME="$DIR" "$KBIN" --help)
[ "$(help_place 'menu folder')" = "$DIR/.kestrilon" ] && pass "--help: ~/.kestrilon when it is a folder" ||
  fail "--help: menu folder $(help_place 'menu folder'), want $DIR/.kestrilon"
script=$(help_place 'calling script')
if [ "$script" -ef "$KSRC/shell/kestrilon.sh" ]; then
  pass "--help: the calling script $script"
else
  fail "--help: calling script '$script', want the checkout's shell/kestrilon.sh"
fi

# An install (cmake --install of this build into a folder of its own):
# --help names the installed calling script, and --edit's first menu is
# the installed example beside the calling script.
build_dir=$(dirname "$KBIN")
if [ -f "$build_dir/cmake_install.cmake" ] && command -v cmake >/dev/null; then
  prefix=$TMPROOT/prefix
  if cmake --install "$build_dir" --prefix "$prefix" >/dev/null 2>&1; then
    OUT=$("$prefix/bin/kestrilon" --help)
    script=$(help_place 'calling script')
    [ "$script" = "$prefix/share/kestrilon/kestrilon.sh" ] && [ -f "$script" ] &&
      pass "--help of an install: the calling script $script" ||
      fail "--help of an install: calling script '$script', want $prefix/share/kestrilon/kestrilon.sh"
    mkdir "$TMPROOT/installed-edit"
    ERR=$(cd "$TMPROOT/installed-edit" && VISUAL=true "$prefix/bin/kestrilon" --edit 2>&1 >/dev/null </dev/null)
    [[ $ERR == *"copied from the example $prefix/share/kestrilon/MENU.DAT"* ]] &&
      cmp -s "$TMPROOT/installed-edit/MENU.DAT" "$KSRC/examples/MENU.DAT" &&
      pass "--edit of an install: the first menu is the installed example" ||
      fail "--edit of an install: $ERR"
  else
    fail "cmake --install $build_dir failed"
  fi
else
  skip "no cmake_install.cmake beside the binary"
fi

# The example menu passes its own check: no warning, status 0.
OUT=$("$KBIN" --check "$KSRC/examples/MENU.DAT" 2>&1)
STATUS=$?
if [ "$STATUS" = 0 ] && grep -qx '0 warnings' <<<"$OUT"; then
  pass "examples/MENU.DAT: $(grep -cE '^entry [0-9]+:' <<<"$OUT") entries, no warning"
else
  fail "examples/MENU.DAT: status $STATUS: $(grep warning <<<"$OUT")"
fi

e2e_finish

#!/usr/bin/env bash
# Checks the include rules of the source tree: each layer includes only its
# own headers and those of the layers below it, and nothing but host/ and
# main.cpp includes a terminal, audio or operating-system header.
set -u
src=${1:?usage: check_layering.sh SRC_DIR}
declare -A allowed=(
  [platform]="platform"
  [menu]="menu platform"
  [screen]="screen menu platform"
  [select]="select screen menu platform"
  [handoff]="handoff screen menu platform"
  [screens]="screens screen menu platform"
  [control]="control select handoff screens screen menu platform"
)
machine_headers='^(curses|ncurses|ncursesw/.*|term|portaudio|alsa/.*|unistd|fcntl|signal|poll|termios|dirent|sys/.*|pthread)\.h$'
status=0
for layer in "${!allowed[@]}"; do
  for file in "$src/$layer"/*; do
    [ -f "$file" ] || continue
    while IFS= read -r header; do
      if [[ "$header" =~ $machine_headers ]]; then
        echo "$file includes the machine header <$header>"; status=1; continue
      fi
      case "$header" in */*) ;; *) continue ;; esac
      top=${header%%/*}
      [ -d "$src/$top" ] || continue
      if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
        echo "$file ($layer) includes $header from the layer $top above it"; status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file")
  done
done
[ $status -eq 0 ] && echo "layering: every include follows the rules"
exit $status

#!/usr/bin/env bash
# Checks the include rules of the source tree against the layer graph that
# the build declares (LAYERS, written by CMake as "folder: allowed folders"):
# every folder of SRC_DIR is a layer of that graph (sub-folders belong to the
# layer above them) or main.cpp; each includes only headers of the folders it
# is allowed; and only the host includes a terminal, audio or operating-
# system header. The build itself already refuses an include of a higher
# layer (each layer sees only its own include root and those below); this
# check also says so in words and covers what a compiler cannot see, the
# machine headers.
set -u
src=${1:?usage: check_layering.sh SRC_DIR LAYERS}
layers=${2:?usage: check_layering.sh SRC_DIR LAYERS}
declare -A allowed=()
while IFS=: read -r layer folders; do
  [ -n "$layer" ] && allowed[$layer]=$folders
done <"$layers"
machine_headers='^(curses|ncurses|ncursesw/.*|term|portaudio|alsa/.*|unistd|fcntl|signal|poll|termios|dirent|sys/.*|pthread|windows|mmsystem|io)\.h$'
status=0
for folder in "$src"/*/; do
  folder=$(basename "$folder")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/$folder is no layer of the build's graph ($layers)"; status=1
  fi
done
for layer in "${!allowed[@]}"; do
  while IFS= read -r -d '' file; do
    while IFS= read -r header; do
      if [ "$layer" != host ] && [[ "$header" =~ $machine_headers ]]; then
        echo "$file includes the machine header <$header>"; status=1; continue
      fi
      case "$header" in */*) ;; *) continue ;; esac
      top=${header%%/*}
      [ -d "$src/$top" ] || continue
      if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
        echo "$file ($layer) includes $header from the layer $top above it"; status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file")
  done < <(find "$src/$layer" -type f -print0)
done
[ $status -eq 0 ] && echo "layering: every include follows the rules"
exit $status

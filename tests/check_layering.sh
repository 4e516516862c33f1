#!/usr/bin/env bash
# Checks the include rules of the source tree against the layer graph that
# the build declares (LAYERS, written by CMake as "folder: allowed folders").
# A layer is a folder of SRC_DIR (menu, screen, ...) or a room of the host
# (host/common, host/posix, ...); a file belongs to the deepest layer folder
# that holds it. Checked:
#   - every folder of SRC_DIR is a layer, or inside one that is not the host
#     (the host's rooms must each be a layer of their own);
#   - each file includes only headers of the folders its layer is allowed;
#   - only host/posix and host/windows include a terminal, audio or
#     operating-system header (so host/common and the core include none);
#   - host/posix and host/windows never include each other (the graph
#     allows neither the other).
# The build itself already refuses an include of a higher layer (each layer
# sees only its own include root and those below); this check also says so
# in words, covers the room of the other platform, and covers what a
# compiler cannot see, the machine headers.
set -u
src=${1:?usage: check_layering.sh SRC_DIR LAYERS}
layers=${2:?usage: check_layering.sh SRC_DIR LAYERS}
declare -A allowed=()
while IFS=: read -r layer folders; do
  [ -n "$layer" ] && allowed[$layer]=$folders
done <"$layers"
machine_headers='^(curses|ncurses|ncursesw/.*|term|portaudio|alsa/.*|pulse/.*|unistd|fcntl|signal|poll|termios|dirent|dlfcn|langinfo|strings|sys/.*|pthread|windows|mmsystem|io|shellapi)\.h$'
may_include_machine_headers=" host/posix host/windows "

# The layer of a folder path relative to SRC_DIR ("host/posix", "menu/x"):
# the deepest prefix of it that is a layer.
layer_of() {
  local path=$1
  while [ -n "$path" ]; do
    [ -n "${allowed[$path]+set}" ] && { echo "$path"; return; }
    [[ "$path" == */* ]] || break
    path=${path%/*}
  done
}

status=0
while IFS= read -r -d '' folder; do
  relative=${folder#"$src"/}
  layer=$(layer_of "$relative")
  if [ -z "$layer" ] || { [ "$layer" = host ] && [ "$relative" != host ]; }; then
    echo "src/$relative is no layer of the build's graph ($layers)"; status=1
  fi
done < <(find "$src" -mindepth 1 -type d -print0)

while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  [[ "$relative" == */* ]] || continue  # main.cpp
  layer=$(layer_of "${relative%/*}")
  [ -n "$layer" ] || continue           # reported above
  while IFS= read -r header; do
    if [[ "$may_include_machine_headers" != *" $layer "* ]] && [[ "$header" =~ $machine_headers ]]; then
      echo "$file ($layer) includes the machine header <$header>"; status=1; continue
    fi
    case "$header" in */*) ;; *) continue ;; esac
    [ -d "$src/${header%%/*}" ] || continue
    target=$(layer_of "${header%/*}")
    if [ -z "$target" ] || [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file ($layer) includes $header, which $layer may not use"; status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print0)
[ $status -eq 0 ] && echo "layering: every include follows the rules"
exit $status

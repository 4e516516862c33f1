#!/bin/sh
# Builds a Release kestrilon without sound (build/bench/), one with sound
# (build/bench-sound/, PulseAudio and ALSA loaded at run time) and the idle
# floor program, then runs the pseudo-terminal benchmark against dialog and
# whiptail. Arguments go to pty_bench.py, e.g.  bench/run.sh --presses 500 --json out.json
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S "$repo" -B "$repo/build/bench" -DCMAKE_BUILD_TYPE=Release -DKESTRILON_WITH_SOUND=OFF >/dev/null
cmake --build "$repo/build/bench" -j"$jobs" --target kestrilon >/dev/null
cmake -S "$repo" -B "$repo/build/bench-sound" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repo/build/bench-sound" -j"$jobs" --target kestrilon >/dev/null
${CC:-cc} -std=c11 -O2 -Wall -Wextra -Wpedantic -o "$repo/build/bench/idle_floor" "$here/idle_floor.c"

if ! pkg-config --exists libpulse 2>/dev/null; then
    echo "note: no PulseAudio development files (Debian: libpulse-dev); the sound build is silent" >&2
fi
for tool in dialog whiptail pulseaudio; do
    command -v "$tool" >/dev/null 2>&1 ||
        echo "note: $tool is not installed (Debian: apt-get install -y $tool); it is left out" >&2
done

exec python3 "$here/pty_bench.py" --kestrilon "$repo/build/bench/kestrilon" \
    --kestrilon-sound "$repo/build/bench-sound/kestrilon" --idle-floor "$repo/build/bench/idle_floor" "$@"

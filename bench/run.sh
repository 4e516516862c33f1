#!/bin/sh
# Builds a Release kestrilon without PortAudio (build/bench/) and, when the
# PortAudio development files are there, one with it (build/bench-pa/), then
# runs the pseudo-terminal benchmark against dialog and whiptail.
# Arguments go to pty_bench.py, e.g.  bench/run.sh --presses 500 --json out.json
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
jobs=$(nproc 2>/dev/null || echo 4)

cmake -S "$repo" -B "$repo/build/bench" -DCMAKE_BUILD_TYPE=Release -DKESTRILON_WITH_PORTAUDIO=OFF >/dev/null
cmake --build "$repo/build/bench" -j"$jobs" --target kestrilon >/dev/null

with_pa=--kestrilon-pa=
if pkg-config --exists portaudio-2.0 2>/dev/null; then
    cmake -S "$repo" -B "$repo/build/bench-pa" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$repo/build/bench-pa" -j"$jobs" --target kestrilon >/dev/null
    with_pa=--kestrilon-pa="$repo/build/bench-pa/kestrilon"
else
    echo "note: no PortAudio development files (Debian: portaudio19-dev); measuring the build without sound only" >&2
fi

for tool in dialog whiptail; do
    command -v "$tool" >/dev/null 2>&1 ||
        echo "note: $tool is not installed (Debian: apt-get install -y $tool); it is left out" >&2
done

exec python3 "$here/pty_bench.py" --kestrilon "$repo/build/bench/kestrilon" "$with_pa" "$@"

#!/usr/bin/env bash
# Builds Kestrilon (installing what is missing) and runs it on the bundled
# example menu, in a scratch copy so the batch files it writes land there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release >/dev/null
cmake --build build/release -j"$(nproc)" --target kestrilon
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/MENU.DAT "$scratch/"
cd "$scratch"
status=0
"$OLDPWD/build/release/kestrilon" || status=$?
echo "kestrilon ended with status $status"
for file in "$scratch"/*.BAT "$scratch"/*.bat; do
  [ -f "$file" ] && { echo "--- it wrote $(basename "$file"):"; tr -d '\r' < "$file"; }
done
exit 0

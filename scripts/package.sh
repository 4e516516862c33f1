#!/usr/bin/env bash
# Builds the Debian package of Kestrilon in one go: a Release build without
# the tests in build/package, then CPack's DEB generator. Prints the path of
# the .deb it made as its last line. Installs the build tools it needs
# (dpkg-dev for dpkg-shlibdeps, which computes the package's dependencies)
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/install-deps.sh dpkg-dev

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRILON_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kestrilon_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

package=$(ls "$build"/kestrilon_*.deb)
echo "$(pwd)/$package"

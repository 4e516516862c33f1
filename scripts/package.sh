#!/usr/bin/env bash
# Builds the Debian package of Kestrilon in one go: a build without the tests
# in build/package, with the distribution's compiler and linker flags, then
# CPack's DEB generator, then lintian on the result. Prints the path of the
# .deb it made as its last line. Installs the tools it needs when they are
# missing: dpkg-dev (dpkg-buildflags, and dpkg-shlibdeps, which computes the
# package's dependencies) and lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/install-deps.sh dpkg-dev lintian

# Debian's flags with every hardening feature on: _FORTIFY_SOURCE, the
# stack protector, format checks, RELRO with immediate binding, PIE. CMake
# takes CFLAGS/CXXFLAGS/LDFLAGS from the environment but not CPPFLAGS, so
# the preprocessor flags join the compiler's. Build type None adds no flags
# of its own, so the distribution's -O2 is the optimisation used.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

build=build/package
rm -f "$build/CMakeCache.txt"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DKESTRILON_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kestrilon_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

package=$(ls "$build"/kestrilon_*.deb)
# Any error or warning fails the build; informational tags are shown only.
lintian --fail-on error,warning "$package" >&2
echo "$(pwd)/$package"

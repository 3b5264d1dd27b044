#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (prefix /usr, the binary in
# /usr/games, Debian's hardening flags, Debian's copyright and changelog)
# and checks it with lintian. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh l10n package
build=${BUILD_DIR:-build-deb}
# Every hardening flag Debian knows, binding at load time included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRILL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DDRILL_DEBIAN_DOCS=ON \
  -DCMAKE_STRIP="$PWD/data/debian/strip.sh" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j 2
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/*.deb)
lintian --info "$deb" || true
echo "$deb"

#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (prefix /usr, the binary in
# /usr/games, Debian's hardening flags, Debian's copyright and changelog)
# for the Debian release it runs on, and checks it with lintian, every tag
# shown; any error or warning fails. Prints the package's path:
# build-deb/suujinomori_1.0+deb<N>_amd64.deb, N the release's major version.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh l10n package
build=${BUILD_DIR:-build-deb}
source scripts/debian_release.sh
release=deb$(debian_major)
[ "$release" != deb ] || { echo "build-deb.sh: no VERSION_ID in /etc/os-release" >&2; exit 1; }
rm -f "$build"/*.deb
# Every hardening flag Debian knows, binding at load time included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRILL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DDRILL_DEBIAN_DOCS=ON \
  -DDRILL_DEBIAN_RELEASE="$release" \
  -DCMAKE_STRIP="$PWD/data/debian/strip.sh" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j 2
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/*.deb)
lintian_out=$(lintian -EviIL +pedantic "$deb" 2>&1) || true
echo "$lintian_out"
if grep -Eq '^[EW]: ' <<<"$lintian_out"; then
  echo "build-deb.sh: lintian reports an error or a warning" >&2
  exit 1
fi
echo "$deb"

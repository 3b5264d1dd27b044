#!/usr/bin/env bash
# Builds the source package as a Debian buildd does, in the fresh root it
# runs in, and tests what it built:
#   1. build-essential, then `apt-get build-dep ./`: Build-Depends alone;
#   2. scripts/build-deb.sh --source as a normal user (builder) with
#      HOME=/nonexistent, the tests on, from a copy of the checkout it owns;
#   3. lintian -EviIL +pedantic on the .changes: any error or warning fails;
#   4. autopkgtest on the built packages (debian/tests), as builder, on this
#      root itself (the null runner);
#   5. with --twice: a second build from another path, with umask 0002,
#      TZ=Asia/Tokyo and LC_ALL=C, whose .debs must be byte-identical.
# Meant for scripts/in_debian_root.sh, which gives it a fresh root:
#   scripts/in_debian_root.sh trixie scripts/buildd.sh     (CI)
#   scripts/in_debian_root.sh sid scripts/buildd.sh --twice
# Needs root, and changes the root it runs in: never run it on a machine of
# its own. The results land in /build/out, and are copied to /out where that
# folder exists (DEBIAN_ROOT_OUT of scripts/in_debian_root.sh), however the
# run ends. JOBS sets the parallel jobs (2).
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

twice=no
case ${1:-} in
  --twice) twice=yes ;;
  "") ;;
  *) echo "usage: $0 [--twice]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "buildd.sh: needs root, in a root of its own (scripts/in_debian_root.sh)" >&2; exit 1; }
[ -e /build ] && { echo "buildd.sh: /build exists: this root has built before" >&2; exit 1; }

readonly user=builder
keep_results() {
  [ -d /out ] || return 0
  local f
  for f in /build/out/suujinomori_* /build/out/suujinomori-dbgsym_* /build/autopkgtest; do
    [ -e "$f" ] && cp -r "$f" /out/
  done
  [ ! -d /build/another/out ] || cp -r /build/another/out /out/second-build
  return 0
}
trap keep_results EXIT
readonly jobs=${JOBS:-2}
apt_install() { DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"; }
phase() { echo; echo "=== buildd.sh: $* ($(date -u +%T))"; }
start=$SECONDS
timings=()
took() { timings+=("$1: $((SECONDS - start)) s"); start=$SECONDS; }

phase "build-essential and the Build-Depends"
# A mirror that stopped following unstable serves a Release file past its
# Valid-Until, which apt refuses. In this throw-away root the check goes, with
# a note; the signatures are still checked.
updated=yes
apt-get update -q 2>&1 | tee /tmp/apt-update.log || updated=no
if grep -q 'is expired' /tmp/apt-update.log; then
  echo "buildd.sh: note: the mirror's Release file has expired; apt goes on without the Valid-Until check" >&2
  echo 'Acquire::Check-Valid-Until "false";' >/etc/apt/apt.conf.d/99expired-mirror
  apt-get update -q
elif [ "$updated" = no ]; then
  echo "buildd.sh: apt-get update failed" >&2
  exit 1
fi
apt_install build-essential
apt-get build-dep -y -q --no-install-recommends ./
took "the build dependencies"

useradd --create-home --home-dir /build --shell /bin/bash "$user"
# build_as PATH UMASK ENV...: copies the checkout to PATH and builds there
# as the user, with HOME=/nonexistent as on a buildd.
build_as() {
  local path=$1 mask=$2
  shift 2
  mkdir -p "$path"
  cp -a "$checkout/." "$path/"
  chown -R "$user:" /build
  runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent \
    LOGNAME="$user" USER="$user" JOBS="$jobs" "$@" \
    sh -c 'umask "$1" && cd "$2" && exec scripts/build-deb.sh --source --no-deps --no-lintian' \
    build_as "$mask" "$path"
}

phase "dpkg-buildpackage as $user, HOME=/nonexistent, the tests on"
build_as /build/src 0022 LANG=C.UTF-8 TZ=UTC BUILD_DIR=/build/out
took "the build with its tests"
changes=$(ls /build/out/*.changes)
echo "built: $changes"

phase "lintian"
apt_install lintian
lintian --version
runuser -u "$user" -- "$checkout/scripts/lint_changes.sh" "$changes"
took "lintian"

phase "autopkgtest"
apt_install autopkgtest
autopkgtest --version 2>/dev/null || true
autopkgtest --user="$user" --output-dir=/build/autopkgtest "$changes" -- null
took "autopkgtest"

if [ "$twice" = yes ]; then
  phase "a second build: another path, umask 0002, TZ=Asia/Tokyo, LC_ALL=C"
  build_as /build/another/path/for/the/tree 0002 LC_ALL=C TZ=Asia/Tokyo \
    BUILD_DIR=/build/another/out
  took "the second build"
  differ=0
  for deb in /build/out/*.deb /build/out/*.ddeb; do
    [ -e "$deb" ] || continue
    other=/build/another/out/$(basename "$deb")
    if cmp -s "$deb" "$other"; then
      echo "identical: $(basename "$deb") (sha256 $(sha256sum <"$deb" | cut -c1-16)...)"
    else
      echo "DIFFERENT: $(basename "$deb")"
      differ=1
    fi
  done
  [ "$differ" = 0 ] || { echo "buildd.sh: the two builds differ" >&2; exit 1; }
fi

phase "done"
printf '%s\n' "${timings[@]}"

#!/usr/bin/env bash
# Builds the Debian package of the committed HEAD for the Debian release it
# runs on, in build-deb/ (BUILD_DIR moves it), and checks it with lintian,
# every tag shown; any error or warning fails. Prints the .deb files' paths.
# Usage: scripts/build-deb.sh [--source] [--no-deps] [--no-lintian]
#   --source      the source package too (.dsc, the upstream tarball, the
#                 debian/ tarball), as an upload has it; else binary only
#   --no-deps     install nothing (the caller ran apt-get build-dep)
#   --no-lintian  leave lintian to the caller
# The upstream tarball and the tree built from are `git archive` of HEAD,
# the tarball without debian/. The version is debian/changelog's, and on a
# stable release the one of an entry added for it: 1.0.1-1~deb12u1 on Debian
# 12, 1.0.1-1~deb13u1 on Debian 13, 1.0.1-1 on unstable, so that each
# release's package sorts below the next one's and all above the CPack
# packages of 1.0 (1.0+deb12, 1.0+deb13). The tests run unless
# DEB_BUILD_OPTIONS has nocheck; JOBS sets the parallel jobs (2).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian_release.sh

source_too=no deps=yes lint=yes
for arg in "$@"; do
  case $arg in
    --source) source_too=yes ;;
    --no-deps) deps=no ;;
    --no-lintian) lint=no ;;
    *) echo "usage: $0 [--source] [--no-deps] [--no-lintian]" >&2; exit 2 ;;
  esac
done

[ "$deps" = no ] || scripts/install-deps.sh tests sound-server package
out=$(realpath -m "${BUILD_DIR:-build-deb}")

changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${changelog_version%-*}
# The version that --version prints is the project's: the two must agree.
project_version=$(sed -nE 's/^project\([a-z]+ VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
[ "$project_version" = "$upstream" ] || {
  echo "build-deb.sh: debian/changelog is at $upstream, CMakeLists.txt at $project_version" >&2
  exit 1
}
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "build-deb.sh: note: uncommitted changes are left out; building HEAD ($(git rev-parse --short HEAD))" >&2

rm -rf "$out/suujinomori-$upstream" "$out"/suujinomori_*
mkdir -p "$out"
tree=$out/suujinomori-$upstream
git archive --format=tar --prefix="suujinomori-$upstream/" HEAD | tar -x -C "$out"
if [ "$source_too" = yes ]; then
  git archive --format=tar --prefix="suujinomori-$upstream/" HEAD -- . ':(exclude)debian' |
    xz -6 -T1 >"$out/suujinomori_$upstream.orig.tar.xz"
fi

# A stable release's own entry, dated one second after the entry below it:
# a new date, as a new entry needs, and the same on every build, since the
# package's time stamps (SOURCE_DATE_EPOCH) come from it.
major=$(debian_major)
if [ -n "$major" ]; then
  codename=$(debian_codename)
  notes=("Built for Debian $major ($codename).")
  # Debian 12's lintian runs no AppStream validator and calls an override
  # of a tag it does not know an error: the override of AppStream 1.0's
  # warning goes, with its comment (a paragraph of the file).
  if [ "$major" -le 12 ]; then
    overrides=$tree/debian/suujinomori.lintian-overrides
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/appstream-metadata-validation-failed/' "$overrides" \
      >"$overrides.new"
    mv "$overrides.new" "$overrides"
    notes+=("No lintian override for AppStream 1.0's warning: 0.16 gives none.")
  fi
  timestamp=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
  {
    printf 'suujinomori (%s~deb%su1) %s; urgency=medium\n\n' "$changelog_version" "$major" "$codename"
    printf '  * %s\n' "${notes[@]}"
    printf '\n -- %s  %s\n\n' "$(dpkg-parsechangelog -l debian/changelog -S Maintainer)" \
      "$(LC_ALL=C date -u -R -d "@$((timestamp + 1))")"
    cat debian/changelog
  } >"$tree/debian/changelog"
fi
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)

build_options=(-us -uc "-J${JOBS:-2}")
[ "$source_too" = yes ] || build_options+=(-b)
(cd "$tree" && dpkg-buildpackage "${build_options[@]}")

changes=$out/suujinomori_${version}_$(dpkg --print-architecture).changes
[ "$lint" = no ] || scripts/lint_changes.sh "$changes"
ls "$out"/suujinomori_"${version}"_*.deb

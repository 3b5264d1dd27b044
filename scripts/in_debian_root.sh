#!/usr/bin/env bash
# Runs a command in a fresh Debian root of another release, on a clone of
# this checkout's committed HEAD (/src/suujinomori inside, the working
# directory there).
# Usage: scripts/in_debian_root.sh CODENAME COMMAND [ARG...]
#   e.g. scripts/in_debian_root.sh trixie scripts/test.sh
#
# The root (debootstrap, variant minbase, with git and ca-certificates) is
# made once from the Debian mirror of this machine's own apt sources and
# cached in $DEBIAN_ROOT_CACHE/CODENAME (/var/cache/suujinomori-ci by default),
# outside the checkout; it is made again when older than a week. Each run
# works on an overlay over it, so every run starts from the same bare root
# and the cache is never written to; only the downloaded .deb files are kept
# beside it, so that a warm run installs without downloading again.
# /proc, /sys, /dev, /dev/pts and /dev/shm are bound in; a trap ends what
# the command left running in the root and unmounts everything, in reverse
# order, however the run ends. Needs root: runs through sudo where
# `sudo -n true` works, and installs debootstrap with apt-get when missing.
# Exits with the command's exit status.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 CODENAME COMMAND [ARG...]" >&2; exit 2; }
codename=$1
shift
[[ $codename =~ ^[a-z]+$ ]] || { echo "in_debian_root.sh: bad codename '$codename'" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    exec sudo -n --preserve-env=CI,DEBIAN_ROOT_CACHE "$0" "$codename" "$@"
  fi
  echo "in_debian_root.sh: needs root (mounts and chroot); run it as root." >&2
  exit 1
fi

checkout=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
source "$checkout/scripts/debian_release.sh"
cache_base=$(realpath -m "${DEBIAN_ROOT_CACHE:-/var/cache/suujinomori-ci}")
# The clean-up reads /proc/self/mounts, where blanks are escaped: none here.
[[ $cache_base != / && $cache_base != *[[:space:]]* ]] ||
  { echo "in_debian_root.sh: the cache cannot be / or have blanks in its path" >&2; exit 2; }
cache=$cache_base/$codename
readonly max_age_days=7

# The Debian mirror that this machine's apt sources name for its own release
# (deb822 .sources first, then the one-line sources.list).
host_mirror() {
  local host_codename
  host_codename=$(debian_codename)
  {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      awk -v want="$host_codename" '
        /^[[:space:]]*$/ { if (ok && uri) exit; ok = 0; uri = ""; next }
        tolower($1) == "uris:"   { uri = $2 }
        tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == want) ok = 1 }
        END { if (ok && uri) print uri }' /etc/apt/sources.list.d/debian.sources
    fi
    if [ -f /etc/apt/sources.list ]; then
      sed -nE "s@^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+$host_codename[[:space:]].*@\2@p" \
        /etc/apt/sources.list
    fi
  } | head -n 1
}

# Makes the cached root when it is missing or older than a week. The new root
# is made beside the old one and swapped in only when complete.
refresh_root() {
  if [ -f "$cache/made" ] && [ -z "$(find "$cache/made" -mtime +"$max_age_days")" ]; then
    return
  fi
  local mirror
  mirror=$(host_mirror)
  [ -n "$mirror" ] || { echo "in_debian_root.sh: no Debian mirror in this machine's apt sources" >&2; exit 1; }
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove debootstrap
  fi
  echo "in_debian_root.sh: making a $codename root from $mirror"
  rm -rf -- "$cache/root.new"
  debootstrap --variant=minbase --include=git,ca-certificates "$codename" "$cache/root.new" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
  rm -rf -- "$cache/root" "$cache/archives"
  mv -- "$cache/root.new" "$cache/root"
  date -u +%FT%TZ >"$cache/made"
}

# One run at a time may make the root, and never while another works on it:
# the lock is exclusive for the refresh, shared for the run.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
refresh_root
flock -s 9
mkdir -p "$cache/archives/partial"

run=$(mktemp -d "$cache_base/run.XXXXXX")
merged=$run/merged
mounted=()
# Ends every process whose root is the overlay (servers a test left behind),
# then unmounts in reverse order; each step goes on when one fails.
cleanup() {
  local rc=$? i p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$merged" ] && kill -KILL "${p#/proc/}" 2>/dev/null
  done
  sleep 0.2
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  # Only the run's own folder, and only once nothing is mounted under it.
  if [ -n "$run" ] && [ -d "$run" ] && ! grep -qF " $run/" /proc/self/mounts; then
    rm -rf -- "$run"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_at() {  # mount_at TARGET MOUNT-ARGS...
  local target=$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}

mkdir -p "$run/upper" "$run/work" "$merged"
mount_at "$merged" -t overlay overlay \
  -o "lowerdir=$cache/root,upperdir=$run/upper,workdir=$run/work"
mount_at "$merged/proc" -t proc proc
mount_at "$merged/sys" --bind /sys
mount_at "$merged/dev" --bind /dev
mount_at "$merged/dev/pts" --bind /dev/pts
mount_at "$merged/dev/shm" --bind /dev/shm
mount_at "$merged/var/cache/apt/archives" --bind "$cache/archives"
cp -L /etc/resolv.conf "$merged/etc/resolv.conf"

mkdir -p "$merged/src"
git clone -q --no-local "$checkout" "$merged/src/suujinomori"

status=0
chroot "$merged" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  ${CI:+CI="$CI"} ${JOBS:+JOBS="$JOBS"} \
  /bin/bash -c 'cd /src/suujinomori && exec "$@"' in_debian_root "$@" || status=$?
exit "$status"

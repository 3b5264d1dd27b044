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
# An overlay's upper folder cannot lie on an overlay, as the cache does where
# the machine's own root is one (most containers): there the run's upper
# folder goes on a tmpfs of its own (DEBIAN_ROOT_TMPFS_SIZE, 60% of the
# memory by default), and where no tmpfs can be mounted the run works on a
# copy of the cached root. DEBIAN_ROOT_SCRATCH=tmpfs or copy chooses.
# DEBIAN_ROOT_OUT=FOLDER is bound at /out in the root, for what the command
# leaves there to keep (scripts/buildd.sh puts its packages and logs there).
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
    exec sudo -n --preserve-env=CI,JOBS,DEBIAN_ROOT_CACHE,DEBIAN_ROOT_SCRATCH,DEBIAN_ROOT_TMPFS_SIZE,DEBIAN_ROOT_OUT \
      "$0" "$codename" "$@"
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
root_is_fresh() {
  [ -f "$cache/made" ] && [ -z "$(find "$cache/made" -mtime +"$max_age_days")" ]
}
refresh_root() {
  root_is_fresh && return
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
# the lock is exclusive for the refresh, shared for the run, so that runs on
# a fresh root go side by side.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock -s 9
if ! root_is_fresh; then
  flock 9
  refresh_root
  flock -s 9
fi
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

# mount_root: the run's root at $merged, over the cached root or a copy of it.
overlay_in() {  # overlay_in FOLDER: the overlay with its upper folder in FOLDER
  mkdir -p "$1/upper" "$1/work"
  mount -t overlay overlay -o "lowerdir=$cache/root,upperdir=$1/upper,workdir=$1/work" \
    "$merged" 2>"$run/mount.err" && mounted+=("$merged")
}
mount_root() {
  local scratch=${DEBIAN_ROOT_SCRATCH:-}
  mkdir -p "$merged"
  if [ -z "$scratch" ]; then
    overlay_in "$run" && return
    echo "in_debian_root.sh: no overlay with its upper folder in $run ($(cat "$run/mount.err"));" \
      "it goes on a tmpfs" >&2
    scratch=tmpfs
  fi
  if [ "$scratch" = tmpfs ]; then
    mkdir -p "$run/tmpfs"
    if mount -t tmpfs -o "size=${DEBIAN_ROOT_TMPFS_SIZE:-60%},mode=0755" tmpfs "$run/tmpfs"; then
      mounted+=("$run/tmpfs")
      overlay_in "$run/tmpfs" && return
      echo "in_debian_root.sh: no overlay on the tmpfs either ($(cat "$run/mount.err"))" >&2
    fi
    echo "in_debian_root.sh: working on a copy of the cached root" >&2
  fi
  cp -a --reflink=auto "$cache/root/." "$merged/"
}
mount_root
mount_at "$merged/proc" -t proc proc
mount_at "$merged/sys" --bind /sys
mount_at "$merged/dev" --bind /dev
mount_at "$merged/dev/pts" --bind /dev/pts
mount_at "$merged/dev/shm" --bind /dev/shm
mount_at "$merged/var/cache/apt/archives" --bind "$cache/archives"
cp -L /etc/resolv.conf "$merged/etc/resolv.conf"
if [ -n "${DEBIAN_ROOT_OUT:-}" ]; then
  mkdir -p "$DEBIAN_ROOT_OUT" "$merged/out"
  mount_at "$merged/out" --bind "$DEBIAN_ROOT_OUT"
fi

mkdir -p "$merged/src"
git clone -q --no-local "$checkout" "$merged/src/suujinomori"

status=0
chroot "$merged" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  ${CI:+CI="$CI"} ${JOBS:+JOBS="$JOBS"} \
  /bin/bash -c 'cd /src/suujinomori && exec "$@"' in_debian_root "$@" || status=$?
exit "$status"

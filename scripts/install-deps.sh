#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. Usage: install-deps.sh [GROUP...]
# Each group is a list in scripts/packages/<GROUP>.txt; "build" is always
# included. The lists name Debian 12's packages; where a release names one
# otherwise, scripts/packages/<codename>.names (the codename from
# /etc/os-release) gives the name there. Runs apt-get as root, or through
# sudo where `sudo -n true` works; otherwise prints the command to run as
# root and stops (exit 1).
# Nothing installed is ever removed or replaced (--no-remove). The sound
# server (group sound-server) goes in a call of its own: where it cannot sit
# beside the desktop's own sound server, that call fails alone, a note says
# so and the real-sound test reports itself skipped; under CI=true that
# failure stops the script.
set -euo pipefail
here=$(dirname "$0")

# Groups whose packages may clash with what the desktop has.
readonly separate_groups=(sound-server)

is_separate() {
  local g
  for g in "${separate_groups[@]}"; do [ "$g" = "$1" ] && return 0; done
  return 1
}

# This release's names for packages that the lists name otherwise.
declare -A renamed=()
source "$here/debian_release.sh"
release=$(debian_codename)
if [ -n "$release" ] && [ -f "$here/packages/$release.names" ]; then
  while read -r from to _; do
    [ -n "$from" ] && [ "${from:0:1}" != "#" ] && renamed[$from]=$to
  done <"$here/packages/$release.names"
fi

# missing_of GROUP...: the packages of the groups not yet installed.
missing_of() {
  local g list line p
  for g in "$@"; do
    list="$here/packages/$g.txt"
    while read -r line; do
      line=${line%%#*}
      for p in $line; do
        p=${renamed[$p]:-$p}
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
      done
    done <"$list"
  done | sort -u
}

groups=(build "$@")
together=()
apart=()
for g in "${groups[@]}"; do
  [ -f "$here/packages/$g.txt" ] || { echo "install-deps.sh: no package group '$g'" >&2; exit 2; }
  if is_separate "$g"; then apart+=("$g"); else together+=("$g"); fi
done

mapfile -t missing < <(missing_of "${together[@]}")
mapfile -t missing_apart < <([ ${#apart[@]} -eq 0 ] || missing_of "${apart[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_apart[@]} -eq 0 ] && exit 0

readonly install_options=(-y -qq --no-install-recommends --no-remove)
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "install-deps.sh: missing packages, and no root rights here (no sudo that works" >&2
    echo "without a password). Run as root, then run this script again:" >&2
    echo >&2
    echo "  apt-get update" >&2
    [ ${#missing[@]} -eq 0 ] ||
      echo "  apt-get install --no-install-recommends --no-remove ${missing[*]}" >&2
    [ ${#missing_apart[@]} -eq 0 ] ||
      echo "  apt-get install --no-install-recommends --no-remove ${missing_apart[*]}" >&2
    exit 1
  fi
fi

"${sudo[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install "${install_options[@]}" "${missing[@]}"
fi
if [ ${#missing_apart[@]} -gt 0 ]; then
  echo "Installing in a call of its own: ${missing_apart[*]}"
  if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install "${install_options[@]}" \
      "${missing_apart[@]}"; then
    if [ "${CI:-}" = "true" ]; then
      echo "install-deps.sh: could not install ${missing_apart[*]}" >&2
      exit 1
    fi
    echo "install-deps.sh: ${missing_apart[*]} cannot be installed beside this machine's" >&2
    echo "packages (apt-get would have to remove some, likely the desktop's own sound" >&2
    echo "server); left out. The real-sound test will be reported skipped." >&2
  fi
fi

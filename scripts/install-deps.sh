#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. Usage: install-deps.sh [GROUP...]
# Each group is a list in scripts/packages/<GROUP>.txt; "build" is always
# included. Uses sudo when not root.
set -euo pipefail
here=$(dirname "$0")

groups=(build "$@")
packages=()
for g in "${groups[@]}"; do
  list="$here/packages/$g.txt"
  [ -f "$list" ] || { echo "install-deps.sh: no package group '$g'" >&2; exit 2; }
  while read -r line; do
    line=${line%%#*}
    for p in $line; do packages+=("$p"); done
  done < "$list"
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

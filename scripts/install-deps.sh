#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. Usage: install-deps.sh [GROUP...]
# The groups of the build and its tests come from debian/control, the one
# list of them:
#   build         build-essential and the Build-Depends without a build
#                 profile, but the packaging tools (always included)
#   tests         Build-Depends marked <!nocheck>, but the sound server
#   sound-server  the tests' sound server, pulseaudio
#   run           the game's own Depends and Recommends (its fonts)
#   package       debhelper, from Build-Depends, and the list in
#                 scripts/packages/package.txt
# Any other group is a list of its own, scripts/packages/<GROUP>.txt (the
# proofs and the screenshots: what no build needs; the benchmarks need no
# more than the tests and the sound server). Those lists
# name Debian 12's packages; where a release names one otherwise,
# scripts/packages/<codename>.names (the codename from /etc/os-release)
# gives the name there. Of alternatives ("a | b") none is asked for when
# one is installed, else the first.
# Runs apt-get as root, or through sudo where `sudo -n true` works;
# otherwise prints the command to run as root and stops (exit 1).
# Nothing installed is ever removed or replaced (--no-remove). The sound
# server goes in a call of its own: where it cannot sit beside the desktop's
# own sound server (pipewire-pulse), that call fails alone, a note says so
# and the real-sound test reports itself skipped; under CI=true that failure
# stops the script.
set -euo pipefail
here=$(dirname "$0")
control=$here/../debian/control

# Build-Depends entries that no build of the game itself needs, only the
# Debian package's.
readonly packaging_entries=(debhelper-compat)
# The entry installed apart: it conflicts with pipewire-pulse.
readonly sound_server_entry=pulseaudio

# This release's names for packages that the lists name otherwise.
declare -A renamed=()
source "$here/debian_release.sh"
release=$(debian_codename)
if [ -n "$release" ] && [ -f "$here/packages/$release.names" ]; then
  while read -r from to _; do
    [ -n "$from" ] && [ "${from:0:1}" != "#" ] && renamed[$from]=$to
  done <"$here/packages/$release.names"
fi

# control_field STANZA-KEY FIELD: the entries of one relationship field of
# debian/control, one a line, comments dropped; STANZA-KEY is "Source" or
# "Package" (the first binary package).
control_field() {
  awk -v stanza="$1" -v field="$2" '
    /^#/ { next }
    /^$/ { in_stanza = 0; in_field = 0; next }
    /^[^ \t]/ {
      key = $0; sub(/:.*/, "", key)
      if (key == stanza && !seen[stanza]++) in_stanza = 1
      in_field = in_stanza && key == field
      if (in_field) { line = $0; sub(/^[^:]*:/, "", line); printf "%s ", line }
      next
    }
    in_field { printf "%s ", $0 }' "$control" |
    tr ',' '\n' | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' | grep -v -e '^$' -e '^[$]' || true
}

# The entries of a group, one a line ("a | b" as it stands, versions and
# profiles dropped).
entries_of() {
  local entry bare p group
  case $1 in
    build | tests | sound-server | package)
      # Debian takes the compiler and make for granted in every build.
      [ "$1" != build ] || echo build-essential
      control_field Source Build-Depends | while read -r entry; do
        bare=$(sed -E 's/\([^)]*\)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/[[:space:]]+/ /g; s/ $//' <<<"$entry")
        group=build
        [[ $entry == *"<!nocheck>"* ]] && group=tests
        [ "$bare" = "$sound_server_entry" ] && group=sound-server
        for p in "${packaging_entries[@]}"; do [ "$bare" = "$p" ] && group=package; done
        [ "$group" = "$1" ] && echo "$bare"
      done
      [ "$1" != package ] || strip_comments "$here/packages/package.txt" | tr ' ' '\n'
      ;;
    run)
      { control_field Package Depends; control_field Package Recommends; } |
        sed -E 's/\([^)]*\)//g; s/[[:space:]]+/ /g; s/ $//'
      ;;
    *)
      strip_comments "$here/packages/$1.txt" | tr ' ' '\n'
      ;;
  esac | grep -v '^$' || true
}

strip_comments() { sed -e 's/#.*//' "$1"; }

group_known() {
  case $1 in build | tests | sound-server | run | package) return 0 ;; esac
  [ -f "$here/packages/$1.txt" ]
}

# What is installed, and every name an installed package provides.
declare -A installed=()
while read -r status name provides; do
  [ "${status:0:2}" = ii ] || continue
  installed[$name]=1
  for p in ${provides//,/ }; do
    [[ $p =~ ^[a-z0-9] ]] && installed[$p]=1
  done
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null | sed -E 's/\([^)]*\)//g')

# missing_of GROUP...: the packages to ask for, one per entry not yet met.
missing_of() {
  local g entry alternative want
  for g in "$@"; do
    while read -r entry; do
      want=""
      for alternative in ${entry//|/ }; do
        alternative=${renamed[$alternative]:-$alternative}
        [ -n "${installed[$alternative]:-}" ] && { want=""; break; }
        want=${want:-$alternative}
      done
      [ -z "$want" ] || echo "$want"
    done < <(entries_of "$g")
  done | sort -u
}

groups=(build "$@")
together=()
apart=()
for g in "${groups[@]}"; do
  group_known "$g" || { echo "install-deps.sh: no package group '$g'" >&2; exit 2; }
  if [ "$g" = sound-server ]; then apart+=("$g"); else together+=("$g"); fi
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

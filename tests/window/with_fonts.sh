#!/usr/bin/env bash
# Runs a command with a fontconfig set-up that holds exactly the given font
# files (and the system's usual rules for choosing among them); the
# command's exit code is the script's.
# Usage: with_fonts.sh FONT_FILE... -- COMMAND [ARGS...]
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fonts" "$work/cache" "$work/home"
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ -f "$1" ] || { echo "with_fonts.sh: no font file $1 (scripts/install-deps.sh tests)" >&2; exit 1; }
  ln -s "$(realpath "$1")" "$work/fonts/"
  shift
done
[ $# -gt 1 ] || { echo "usage: with_fonts.sh FONT_FILE... -- COMMAND [ARGS...]" >&2; exit 2; }
shift

cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
# The usual rules also name the user's font folders: an empty home of our
# own keeps them out.
export FONTCONFIG_FILE=$work/fonts.conf HOME=$work/home XDG_DATA_HOME=$work/home/data \
       XDG_CONFIG_HOME=$work/home/config
"$@"

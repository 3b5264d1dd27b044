#!/usr/bin/env bash
# Runs lintian -EviIL +pedantic on a .changes file and prints what it says;
# fails where it reports an error or a warning (infos, pedantic notes and
# experimental tags are printed, never fatal). The one lint of the package,
# for scripts/build-deb.sh and scripts/buildd.sh.
# Usage: scripts/lint_changes.sh FILE.changes
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FILE.changes" >&2; exit 2; }
lintian_out=$(lintian -EviIL +pedantic "$1" 2>&1) || true
echo "$lintian_out"
if grep -Eq '^[EW]: ' <<<"$lintian_out"; then
  echo "lint_changes.sh: lintian reports an error or a warning on $1" >&2
  exit 1
fi

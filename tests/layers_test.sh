#!/usr/bin/env bash
# The house's layers, as the build's targets stand on one another: each
# program folder may include its own headers and those of the folders below
# it, never one above. Fails, naming the file, the include and the rule, on
# any upward include. Usage: layers_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

# Each folder with what it may include, lowest first (the README's layout).
declare -A may=(
  [engine]="engine"
  [records]="engine records"
  [game]="engine records game"
  [sound]="engine sound"
  [window]="engine records game sound window"
  [app]="engine records game sound window app"
)

failed=0
for folder in engine records game sound window app; do
  while IFS=: read -r file _ line; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [ -n "${may[$target]+x}" ] || continue  # not a program folder (generated, tests)
    if ! grep -qw -- "$target" <<<"${may[$folder]}"; then
      echo "$file: $line"
      echo "  $folder/ may include only ${may[$folder]// /, }; $target/ stands above it"
      failed=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.h' --include='*.cpp' \
             --include='*.h.in' "$folder")
done
[ "$failed" -eq 0 ] && echo "no upward include in ${!may[*]}"
exit "$failed"

#!/usr/bin/env bash
# The real program where the file system refuses every way of giving a
# finished file its name (O_TMPFILE, renameat2, link), as FUSE file systems
# do: the LD_PRELOAD shim refuse_naming_calls.so refuses them. Started
# offscreen from a copied program folder whose own record is read only,
# with its own HOME and XDG_DATA_HOME, it still makes its per-user record
# file: the copy of that record, the user's alone, under one name, with no
# temporary name left beside it.
# Usage: record_naming_refused_test.sh PROGRAM SHIM WITHOUT_OVERRIDE
#   (WITHOUT_OVERRIDE: tests/support/without_permission_override.sh, so that
#   a read-only file is read-only for root too)
set -uo pipefail

program=$1 shim=$2 without_override=$3

readonly kRecordFile=48216.rnk
readonly kWaitSeconds=20

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

folder=$work/program home=$work/home
user_folder=$home/data/suujinomori
mkdir -p "$folder" "$home"
cp "$program" "$folder/"
# "2025/01/01" and 95 seconds, little-endian.
printf '2025/01/01\x5f\x00' >"$work/record"
cp "$work/record" "$folder/$kRecordFile"
chmod 0444 "$folder/$kRecordFile"
chmod 0555 "$folder"

# A program built with AddressSanitizer wants its runtime first of all the
# libraries; the shim, preloaded, comes before it, which is what this test
# is about, so the sanitizer is told not to mind the order.
asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
(cd "$home" && exec "$without_override" env HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen \
   ASAN_OPTIONS="$asan_options" LD_PRELOAD="$shim" REFUSE_NAMING_LOG="$work/refused.log" \
   "$folder/$(basename "$program")") \
  >"$work/program.log" 2>&1 &
pid=$!
file=$user_folder/$kRecordFile
for _ in $(seq $((kWaitSeconds * 10))); do
  [ "$(stat -c %s "$file" 2>/dev/null)" = 12 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
else
  wait "$pid" 2>/dev/null
  fail "the program ended by itself (exit $?)"
fi
pid=

for refused in O_TMPFILE renameat2 link; do
  grep -qx "$refused" "$work/refused.log" 2>/dev/null && ok "the program met the refused $refused" ||
    fail "the program never met the refused $refused: the shim did not take"
done
if [ -f "$file" ] && [ ! -L "$file" ]; then
  ok "$kRecordFile made in the per-user folder"
  [ "$(stat -c %h "$file")" = 1 ] && ok "one name" || fail "$(stat -c %h "$file") names"
  cmp -s "$file" "$work/record" && ok "it holds the record beside the program" ||
    fail "it holds $(od -An -tx1 "$file"), not the record beside the program"
  [ "$(stat -c %a "$file")" = 600 ] && ok "mode 600" || fail "mode $(stat -c %a "$file")"
else
  cat "$work/program.log"
  fail "no regular $kRecordFile in the per-user folder"
fi
left=$(ls -A "$user_folder" 2>/dev/null)
[ "$left" = "$kRecordFile" ] && ok "nothing else in the per-user folder" ||
  fail "the per-user folder holds: $(tr '\n' ' ' <<<"$left")"
cmp -s "$folder/$kRecordFile" "$work/record" && ok "the record beside the program is unchanged" ||
  fail "the record beside the program changed"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

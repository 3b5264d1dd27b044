#!/usr/bin/env bash
# Standing proofs of robustness, beside the test suite:
#   1. every test built with AddressSanitizer and UBSan, leak checks on;
#   2. each libFuzzer target for FUZZ_SECONDS (20) on a copy of its seed
#      corpus, both at once, one core each.
# Prints a summary; exits non-zero when any proof fails.
# Build folders: build-asan/ and build-fuzz/. Usage: scripts/proofs.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# The groups of the test command (scripts/test.sh), and our own.
scripts/install-deps.sh proofs tests sound-server

readonly asan_build=build-asan
readonly fuzz_build=build-fuzz
readonly fuzz_seconds=${FUZZ_SECONDS:-20}
readonly fuzz_targets=(wav_header record_file)
readonly jobs=2
# GCC's own manual warns that sanitizers raise false -Wmaybe-uninitialized
# reports (here inside <regex>); every other warning stays on.
readonly san_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized"

# tmpfs when there is one: the record target syncs the disk on every write.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_base/proofs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

summary=()
failed=0
note() { summary+=("$1"); }
fail() { summary+=("FAIL: $1"); failed=1; }

# --- 1. the whole suite under the sanitizers ---------------------------------
# A report aborts its process. So that one from a child process whose exit
# status a test does not look at still fails the proof, AddressSanitizer and
# LeakSanitizer also write each report to a file of its own, and ctest's
# full log is searched for UBSan's (which go to stderr only when linked
# beside AddressSanitizer).
reports=$scratch/sanitizer-reports
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

start=$SECONDS
cmake -S . -B "$asan_build" -DDRILL_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$san_flags" "-DCMAKE_EXE_LINKER_FLAGS=$san_flags" >/dev/null
cmake --build "$asan_build" -j "$jobs"
built=$SECONDS
ctest_log=$scratch/ctest.log
if ctest --test-dir "$asan_build" --output-on-failure -j "$jobs" 2>&1 | tee "$ctest_log"; then
  ctest_ok=1
else
  ctest_ok=0
fi
tested=$SECONDS
counts=$(grep -E "tests passed|tests failed" "$ctest_log" | tail -1 || true)
[ "$ctest_ok" = 1 ] || fail "sanitizer suite: $counts"
if compgen -G "$reports/*" >/dev/null; then
  for r in "$reports"/*; do echo "=== $r"; cat "$r"; done
  fail "sanitizer reports: $(ls "$reports" | wc -l) file(s), printed above"
fi
ub_reports=$(grep -c -E "runtime error:|ERROR: (Address|Leak)Sanitizer" \
  "$asan_build/Testing/Temporary/LastTest.log" || true)
[ "$ub_reports" = 0 ] || fail "sanitizer suite: $ub_reports report line(s) in $asan_build/Testing/Temporary/LastTest.log"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
note "sanitizer suite: ${counts:-no ctest summary}; build $((built - start)) s, ctest $((tested - built)) s"

# --- 2. the fuzz targets ------------------------------------------------------
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DDRILL_BUILD_FUZZERS=ON \
  -DDRILL_BUILD_WINDOW=OFF -DDRILL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_build" -j "$jobs"

artifacts=$root/$fuzz_build/crashes
mkdir -p "$artifacts"
pids=()
for t in "${fuzz_targets[@]}"; do
  corpus=$scratch/corpus-$t
  mkdir -p "$corpus" "$scratch/tmp-$t"
  cp fuzz/corpus/"$t"/* "$corpus"/
  # A target with a dictionary of its format's words (fuzz/<target>.dict) uses it.
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  TMPDIR=$scratch/tmp-$t "$fuzz_build/fuzz/fuzz_$t" -max_total_time="$fuzz_seconds" \
    "${dict[@]}" -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$corpus" \
    >"$scratch/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!fuzz_targets[@]}"; do
  t=${fuzz_targets[$i]}
  log=$scratch/fuzz-$t.log
  if wait "${pids[$i]}"; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    line=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/cov \1, ft \2, corpus \3/p' <<<"$line")
    note "fuzz $t: ${fuzz_seconds} s, $execs execs, $cov"
  else
    tail -n 60 "$log"
    fail "fuzz $t: a fault was found (input kept in $artifacts/), log above"
  fi
done

echo
echo "=== proofs"
printf '%s\n' "${summary[@]}"
[ "$failed" = 0 ] && echo "all proofs hold" || echo "some proofs failed"
exit "$failed"

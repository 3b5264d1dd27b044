#!/usr/bin/env bash
# Cue latency: from a cue being asked for to its first audible sample, under
# a private PulseAudio server with a null sink, recorded inside the
# benchmark itself (bench/cue_latency.cpp). Prints each of the cues, then
# the median and the worst.
# Usage: bench/cue_latency.sh [CUES (20)] [cold]   BUILD_DIR=build-bench by default.
# A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_DIR:-build-bench}")

scripts/install-deps.sh tests sound-server >/dev/null
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target bench_cue_latency oto >/dev/null

source scripts/private_servers.sh
make_private_work
start_private_sound "$work" || { echo "PulseAudio did not start" >&2; exit 1; }
# From the run folder, where the cues are found.
cd "$build/run"
"$build/bench/bench_cue_latency" "${1:-20}" "${2:-}"

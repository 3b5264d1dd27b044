#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from its run
# folder (the executable beside oto/, where the record file lands). It keeps
# a build folder of its own, build-run/, so that scripts/test.sh (build/)
# and the benchmarks can come before or after it on the same clone. JOBS sets
# the parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
build=${BUILD_DIR:-build-run}
cmake -S . -B "$build" -DDRILL_BUILD_TESTS=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target suujinomori
cd "$build/run"
exec ./suujinomori

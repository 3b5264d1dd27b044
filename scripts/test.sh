#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests sound-server
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DDRILL_BUILD_TESTS=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}"

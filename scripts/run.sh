#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from its run
# folder (the executable beside oto/, where the record file lands).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DDRILL_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target suujinomori
cd "$build/run"
exec ./suujinomori

#!/usr/bin/env bash
# The real window, offscreen, under a sound server that accepts the
# connection and never answers: Start to question (1) and the pauses after
# an answer, for a game started just after the first frame and one 31 s
# later (bench/hung_server.cpp). Arguments: the starts, in ms after the
# first frame. A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target bench_hung_server oto >/dev/null
bench=$(realpath "$build/bench/bench_hung_server")
cd "$build/run"
QT_QPA_PLATFORM=offscreen "$bench" "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)

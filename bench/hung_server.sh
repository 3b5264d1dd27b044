#!/usr/bin/env bash
# The real window, offscreen, under a sound server that accepts the
# connection and never answers: Start to question (1) and the pauses after
# an answer, for a game started just after the first frame and one 31 s
# later (bench/hung_server.cpp). Arguments: the starts, in ms after the
# first frame. A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/in_run_folder.sh
in_run_folder bench_hung_server
QT_QPA_PLATFORM=offscreen "$bench" "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)

#!/usr/bin/env bash
# The stopwatch during real games, offscreen: the timer's tick period and
# the delay of each new second on the caption (bench/stopwatch.cpp). The
# local time is set (through TZ) to about 00:10, where the float32 time of
# day that the game times itself with has a step of a few microseconds.
# Arguments: games (2), answer delay in ms (2000).
# A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_DIR:-build-bench}")
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target bench_stopwatch oto >/dev/null
readonly kLocalMinuteOfDay=10
utc_minute=$((10#$(date -u +%H) * 60 + 10#$(date -u +%M)))
shift_minutes=$(( (kLocalMinuteOfDay - utc_minute + 1440 + 720) % 1440 - 720 ))  # -720..719
# POSIX TZ counts west of Greenwich: local = UTC + shift.
west=$((-shift_minutes))
sign=""; [ "$west" -lt 0 ] && { sign="-"; west=$((-west)); }
tz=$(printf 'LOC%s%d:%02d' "$sign" $((west / 60)) $((west % 60)))
# From the run folder, so that the cues are found and played.
cd "$build/run"
TZ=$tz QT_QPA_PLATFORM=offscreen "$build/bench/bench_stopwatch" "${1:-2}" "${2:-2000}" \
  2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e PulseAudio -e "audio device" >&2)

#!/usr/bin/env bash
# CPU use and lateness of the real window's waits. Plays games offscreen
# until a fixed number of answer waits have run to their 10 s limit and a
# fixed number of pauses after an answer have passed (the other questions
# answered after a delay), and prints the figures. The float32 time of day has a
# step of 0.5 to 7.8 ms depending on the hour, so the game runs three
# times, with the local time set (through TZ) to about 03:00, 12:00 and
# 21:00: steps of 0.98 or less, 3.9 and 7.8 ms.
# Arguments: answer waits to the limit (30), pauses (200), answer delay in
# ms (500): about 10 minutes for each time of day.
# A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/in_run_folder.sh
in_run_folder bench_window_waits
utc_hour=$((10#$(date -u +%H)))
for local_hour in 3 12 21; do
  shift_hours=$(( (local_hour - utc_hour + 36) % 24 - 12 ))  # -12..11
  # POSIX TZ counts hours west of Greenwich: local = UTC + shift.
  TZ="LOC$((-shift_hours))" QT_QPA_PLATFORM=offscreen "$bench" "${1:-30}" "${2:-200}" "${3:-500}" \
    2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e PulseAudio -e "audio device" >&2)
  echo
done
